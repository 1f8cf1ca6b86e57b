#include "game/board/BoardTileLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "game/toolkit/GameMath.h"

namespace {

using qm::Size;
using qm::Vec2;

constexpr float kSide = GamePlayMerge::kFrameSide;
// The checker pictures' content size.
const Size kPicture(120.0f, 140.0f);

// Every cell of a columns x rows block whose lower-left map position is origin.
std::vector<BoardTileLayout::Cell> block(int columns, int rows, Vec2 origin = Vec2()) {
    std::vector<BoardTileLayout::Cell> cells;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            cells.push_back(
                {Vec2(origin.x + static_cast<float>(x), origin.y + static_cast<float>(y)), kPicture});
        }
    }
    return cells;
}

// The inputs a running game gathers for a visible size: the screen's sides, the HUD's panels 170
// above the bottom and 250 below the top, and the frame centred on the screen.
BoardTileLayout::Input inputFor(std::vector<BoardTileLayout::Cell> cells, Size screen) {
    BoardTileLayout::Input input;
    input.cells = std::move(cells);
    input.frameSide = kSide;
    input.screen = screen;
    input.viewScale = GameMath::fnScreenViewSizeScale(screen);
    input.frameWorldOrigin = Vec2(screen.width / 2.0f - kSide / 2.0f, screen.height / 2.0f - kSide / 2.0f);
    input.screenLeft = 0.0f;
    input.screenRight = screen.width;
    input.hudBottom = 170.0f;
    input.hudTop = screen.height - 250.0f;
    return input;
}

struct Drawn {
    float left, right, bottom, top;
};

// The world box the placed pictures cover after the frame's shift, with the room kept for the pets'
// feet below them.
Drawn drawnBox(const BoardTileLayout::Input& input, const BoardTileLayout& layout) {
    Drawn box{1e9f, -1e9f, 1e9f, -1e9f};
    for (std::size_t i = 0; i < layout.placements.size(); ++i) {
        const auto& p = layout.placements[i];
        const Vec2 centre = input.frameWorldOrigin + layout.frameShift + p.position;
        const Vec2 half(input.cells[i].pictureSize.width * p.scale / 2.0f,
                        input.cells[i].pictureSize.height * p.scale / 2.0f);
        box.left = std::min(box.left, centre.x - half.x);
        box.right = std::max(box.right, centre.x + half.x);
        box.bottom = std::min(box.bottom, centre.y - half.y - BoardTileLayout::kFootRoom * p.scale);
        box.top = std::max(box.top, centre.y + half.y);
    }
    return box;
}

struct ShapeCase {
    int columns;
    int rows;
    Size screen;
    bool wide;
};

TEST(BoardTileLayoutTest, EveryShapeIsARegularGridCentredBetweenTheEdgesAndTheHud) {
    // Screens as the game sees them: the visible part of the 720 x 1280 design frame once the
    // device's screen is filled keeping the aspect ratio.
    const ShapeCase cases[] = {
        {3, 3, Size(720, 1280), false},  // a new player's board on a 9:16 phone
        {4, 3, Size(720, 1280), false}, {5, 6, Size(720, 1280), false},  // the largest field
        {3, 3, Size(720, 1080), true},  // a 2:3 phone: wide, so the pitch shrinks
        {5, 6, Size(720, 1080), true},  {5, 6, Size(576, 1280), false},  // a 9:20 phone, the narrowest
        {5, 6, Size(720, 960), true},                                    // a 3:4 tablet, the widest
        {1, 1, Size(720, 1280), false},                                  // a single cell fills the frame
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.columns << "x" << c.rows << " on " << c.screen.width << "x" << c.screen.height);
        const BoardTileLayout::Input input = inputFor(block(c.columns, c.rows, Vec2(1, 2)), c.screen);
        const BoardTileLayout layout = BoardTileLayout::fnLayOut(input);
        ASSERT_EQ(layout.placements.size(), input.cells.size());

        const float cellW = kSide / static_cast<float>(c.columns);
        const float cellH = kSide / static_cast<float>(c.rows);
        const float expectedPitch =
            (cellW + cellH) / 2.0f * (c.wide ? GameMath::fnScreenViewSizeScale(c.screen) : 1.0f);
        EXPECT_FLOAT_EQ(layout.pitch, expectedPitch);

        // The first map cell (smallest x and y) is drawn top left: map y grows downwards on screen.
        const Vec2 first = layout.placements[0].position;
        EXPECT_FLOAT_EQ(first.x, cellW / 2.0f);
        EXPECT_FLOAT_EQ(first.y, kSide - cellH / 2.0f);
        for (std::size_t i = 0; i < layout.placements.size(); ++i) {
            const Vec2 offset = input.cells[i].mapPos - input.cells[0].mapPos;
            EXPECT_NEAR(layout.placements[i].position.x, first.x + offset.x * expectedPitch, 1e-3f);
            EXPECT_NEAR(layout.placements[i].position.y, first.y - offset.y * expectedPitch, 1e-3f);
            EXPECT_FLOAT_EQ(layout.placements[i].scale,
                            std::min(expectedPitch / kPicture.width, expectedPitch / kPicture.height));
        }

        const Drawn box = drawnBox(input, layout);
        EXPECT_NEAR(box.left - input.screenLeft, input.screenRight - box.right, 1e-2f);
        EXPECT_NEAR(box.bottom - input.hudBottom, input.hudTop - box.top, 1e-2f);
        // Every shape fits on the screen and between the HUD's panels.
        EXPECT_GE(box.left, input.screenLeft);
        EXPECT_GE(box.bottom, input.hudBottom);
    }
}

TEST(BoardTileLayoutTest, TheScreenCountsAsWideOnlyAboveTheRatio) {
    // 720 x 1200 is exactly the ratio: the pitch keeps its size; a little wider shrinks it.
    const Size atRatio(720.0f, 1200.0f);
    const Size wider(720.0f, 1199.0f);
    const float unscaled = BoardTileLayout::fnLayOut(inputFor(block(3, 3), atRatio)).pitch;
    EXPECT_FLOAT_EQ(unscaled, kSide / 3.0f);
    const float shrunk = BoardTileLayout::fnLayOut(inputFor(block(3, 3), wider)).pitch;
    EXPECT_FLOAT_EQ(shrunk, kSide / 3.0f * GameMath::fnScreenViewSizeScale(wider));
    EXPECT_LT(shrunk, unscaled);
}

TEST(BoardTileLayoutTest, NoCellsLeavesTheFrameWhereItIs) {
    const BoardTileLayout layout = BoardTileLayout::fnLayOut(inputFor({}, Size(720, 1280)));
    EXPECT_TRUE(layout.placements.empty());
    EXPECT_EQ(layout.frameShift, Vec2());
}

TEST(BoardTileLayoutTest, APictureWithoutSizeIsDrawnUnscaled) {
    std::vector<BoardTileLayout::Cell> cells = block(2, 1);
    cells[1].pictureSize = Size();
    const BoardTileLayout layout = BoardTileLayout::fnLayOut(inputFor(cells, Size(720, 1280)));
    EXPECT_FLOAT_EQ(layout.placements[1].scale, 1.0f);
    EXPECT_FLOAT_EQ(layout.placements[0].scale,
                    std::min(layout.pitch / kPicture.width, layout.pitch / kPicture.height));
}

}  // namespace
