#pragma once

#include <string>
#include <vector>

namespace qm::assetgen {

struct PackedRect {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0;  // placement, filled by pack()
    int y = 0;
};

// Places rectangles in rows on a sheet of fixed width: tallest first, ties by name, with a gap
// between neighbours. The result depends only on the input, never on its order.
class ShelfPacker {
public:
    ShelfPacker(int sheetWidth, int gap) : sheetWidth_(sheetWidth), gap_(gap) {}

    // Sorts and places `rects`; returns the sheet height used (a multiple of 4), or -1 when a
    // rectangle is wider than the sheet.
    int pack(std::vector<PackedRect>& rects) const;

private:
    int sheetWidth_;
    int gap_;
};

}  // namespace qm::assetgen
