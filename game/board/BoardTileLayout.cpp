/*
 * Places a board's cells inside a square frame and works out how far to move that frame so the
 * pictures sit centred in the free screen area. A first pass finds the range of map positions and
 * from it the pitch; a second places and scales each picture while collecting the world extent
 * that the shift needs. Placements keep the order of the input cells.
 */
#include "game/board/BoardTileLayout.h"

#include <algorithm>
#include <limits>

BoardTileLayout BoardTileLayout::fnLayOut(const Input& input) {
    BoardTileLayout layout;
    if (input.cells.empty()) {
        return layout;
    }

    float minX = std::numeric_limits<float>::max();
    float minY = minX;
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = maxX;
    for (const Cell& cell : input.cells) {
        minX = std::min(minX, cell.mapPos.x);
        maxX = std::max(maxX, cell.mapPos.x);
        minY = std::min(minY, cell.mapPos.y);
        maxY = std::max(maxY, cell.mapPos.y);
    }
    // Adding 1 counts cells, not gaps, and avoids dividing by zero for a single column. With a
    // frame side of 600, columns 0 to 5 give 100 and rows 0 to 3 give 150, so the pitch is 125.
    const float cellW = input.frameSide / (maxX - minX + 1.0f);
    const float cellH = input.frameSide / (maxY - minY + 1.0f);
    layout.pitch = (cellW + cellH) / 2.0f;
    if (input.screen.height > 0.0f && input.screen.width / input.screen.height > kWideRatio) {
        layout.pitch *= input.viewScale;
    }

    float left = std::numeric_limits<float>::max();
    float bottom = left;
    float right = std::numeric_limits<float>::lowest();
    float top = right;
    layout.placements.reserve(input.cells.size());
    for (const Cell& cell : input.cells) {
        // Map y grows downwards while the frame's y grows upwards, hence the subtraction from the
        // frame side.
        const qm::Vec2 pos(layout.pitch * (cell.mapPos.x - minX) + cellW / 2.0f,
                           input.frameSide - cellH / 2.0f - layout.pitch * (cell.mapPos.y - minY));
        const qm::Size size = cell.pictureSize;
        // The smaller ratio fits the whole picture into one pitch; a picture without a size keeps
        // scale 1.
        const float scale = (size.width > 0.0f && size.height > 0.0f)
                                ? std::min(layout.pitch / size.width, layout.pitch / size.height)
                                : 1.0f;
        layout.placements.push_back({pos, scale});
        const qm::Vec2 half(size.width * scale / 2.0f, size.height * scale / 2.0f);
        left = std::min(left, input.frameWorldOrigin.x + pos.x - half.x);
        right = std::max(right, input.frameWorldOrigin.x + pos.x + half.x);
        bottom = std::min(bottom, input.frameWorldOrigin.y + pos.y - half.y - kFootRoom * scale);
        top = std::max(top, input.frameWorldOrigin.y + pos.y + half.y);
    }

    // Half the difference of the opposite gaps evens them out: 20 on the left and 60 on the right
    // give a shift of 20, leaving 40 on each side.
    layout.frameShift = qm::Vec2(((input.screenRight - right) - (left - input.screenLeft)) / 2.0f,
                                 ((input.hudTop - top) - (bottom - input.hudBottom)) / 2.0f);
    return layout;
}
