/*
 * Fills rows from left to right and opens a new one below the tallest rectangle of the last when
 * the width runs out.
 */
#include "tools/assetgen/ShelfPacker.h"

#include <algorithm>

namespace qm::assetgen {

int ShelfPacker::pack(std::vector<PackedRect>& rects) const {
    std::sort(rects.begin(), rects.end(), [](const PackedRect& a, const PackedRect& b) {
        return a.height != b.height ? a.height > b.height : a.name < b.name;
    });
    int x = gap_;
    int y = gap_;
    int rowHeight = 0;
    for (PackedRect& r : rects) {
        if (r.width + 2 * gap_ > sheetWidth_) {
            return -1;
        }
        if (x + r.width + gap_ > sheetWidth_) {
            x = gap_;
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + gap_;
        rowHeight = std::max(rowHeight, r.height);
    }
    const int used = y + rowHeight + gap_;
    // Rounds up to a multiple of 4: 181 gives 184, while 180 stays 180.
    return (used + 3) / 4 * 4;
}

}  // namespace qm::assetgen
