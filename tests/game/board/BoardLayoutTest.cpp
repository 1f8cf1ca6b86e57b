#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "game/board/GamePlayMerge.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::BoardFixture;
using qm::test::withTiles;

// The committed field table: open numbers by row (y) and column (x); columns 5..9 are 1000, rows
// 6..9 are not on the board.
constexpr int kField[6][5] = {
    {0, 0, 0, 4, 11},  {0, 0, 0, 5, 12},     {1, 2, 3, 6, 13},
    {7, 8, 9, 10, 14}, {15, 16, 17, 18, 19}, {20, 21, 22, 23, 24},
};

struct LayoutCase {
    int openTiles;
    int expectedOpen;
    std::optional<Vec2> plusAt;
};

TEST(BoardLayoutTest, OpenTilesAndThePlusButtonFollowTheOpenedCount) {
    const LayoutCase cases[] = {
        {0, 6, Vec2(0, 2)},
        {4, 10, Vec2(3, 1)},
        {23, 29, Vec2(4, 5)},
        {24, 30, std::nullopt},  // no cell numbered 25: no plus button
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.openTiles);
        BoardFixture f(withTiles(c.openTiles));
        EXPECT_EQ(f.openCells().size(), static_cast<std::size_t>(c.expectedOpen));
        int plusButtons = 0;
        for (const auto& cell : f.board().getTileInfoList()) {
            const int x = static_cast<int>(cell->mapPos.x);
            const int y = static_cast<int>(cell->mapPos.y);
            const int number = x < 5 ? kField[y][x] : 1000;
            EXPECT_EQ(cell->openNumber, number);
            EXPECT_EQ(cell->fnIsOpen(), number <= c.openTiles) << x << "," << y;
            if (cell->plusButton) {
                ++plusButtons;
                ASSERT_TRUE(c.plusAt.has_value());
                EXPECT_EQ(cell->mapPos, *c.plusAt);
                EXPECT_FALSE(cell->fnIsOpen());
            }
            // The checker pattern depends on the map position only.
            EXPECT_EQ(cell->fnCheckerImage(), (x + y) % 2 == 0 ? "block_01" : "block_02");
        }
        EXPECT_EQ(plusButtons, c.plusAt ? 1 : 0);
        // Cells outside the field table are not on the board at all.
        EXPECT_EQ(f.board().getTileInfoList().size(), 60u);
        EXPECT_EQ(f.cell(0, 6), nullptr);
    }
}

TEST(BoardLayoutTest, TilesFillTheirPitchAndTheGridIsRegular) {
    BoardFixture f(withTiles(0));
    // Six open cells and the plus cell at (0, 2): a grid of 3 columns by 3 rows.
    const float cellW = 530.0f / 3.0f;
    const float cellH = 530.0f / 3.0f;
    const float pitch = (cellW + cellH) / 2.0f;  // the design screen is narrower than 0.6
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            tagMERGETILEINFO* cell = f.cell(x, y);
            ASSERT_TRUE(cell && cell->tileNode);
            const Vec2 pos = cell->tileNode->getPosition();
            EXPECT_NEAR(pos.x, pitch * static_cast<float>(x) + cellW / 2.0f, 1e-3f);
            EXPECT_NEAR(pos.y, 530.0f - cellH / 2.0f - pitch * static_cast<float>(y), 1e-3f);
            const qm::Size size = cell->tileNode->getContentSize();
            EXPECT_NEAR(cell->tileNode->getScale(), std::min(pitch / size.width, pitch / size.height), 1e-5f);
        }
    }
    const Vec2 a = f.cellWorld(0, 0);
    const Vec2 b = f.cellWorld(1, 0);
    EXPECT_NEAR(b.x - a.x, pitch, 1e-3f);
    EXPECT_EQ(f.board().getBoardOffset(), f.board().getFrameNode()->getPosition());
}

TEST(BoardLayoutTest, OpeningATileLaysTheBoardOutAgainAndPetsFollow) {
    // Open up to 13: the grid of open cells and the plus cell (4, 3) is 5 x 4.
    BoardFixture f(withTiles(13, "0!3!5"));
    const Vec2 offsetBefore = f.board().getBoardOffset();
    const float scaleBefore = f.cell(0, 0)->tileNode->getScale();
    ASSERT_TRUE(f.cell(4, 3)->plusButton);

    f.root().fnTileUpgrade();  // opens the cell numbered 14; the plus moves to (0, 4)
    EXPECT_TRUE(f.cell(4, 3)->fnIsOpen());
    EXPECT_FALSE(f.cell(4, 3)->plusButton);
    ASSERT_TRUE(f.cell(0, 4)->plusButton);
    EXPECT_EQ(f.cell(0, 4)->plusButton->getParent(), f.board().getFrameNode());
    // Five rows of five now: smaller tiles, another frame position.
    EXPECT_LT(f.cell(0, 0)->tileNode->getScale(), scaleBefore);
    EXPECT_NE(f.board().getBoardOffset(), offsetBefore);
    // The pet hangs under its tile and moves with it.
    ASSERT_TRUE(f.cell(0, 0)->petSkeleton);
    EXPECT_EQ(f.cell(0, 0)->petSkeleton->getParent(), f.cell(0, 0)->tileNode.get());
}

TEST(BoardLayoutTest, TouchesFindTheTileUnderThemAndNothingElse) {
    BoardFixture f(withTiles(0));
    for (tagMERGETILEINFO* cell : f.openCells()) {
        EXPECT_EQ(f.board().fnFindTileInfoAtWorld(f.board().fnCellWorldPosition(cell)), cell);
    }
    // The plus cell has no tile, and far corners of the screen are no cell.
    EXPECT_EQ(f.board().fnFindTileInfoAtWorld(f.cellWorld(0, 2)), nullptr);
    EXPECT_EQ(f.board().fnFindTileInfoAtWorld(Vec2(1, 1)), nullptr);
    EXPECT_EQ(f.board().fnFindTileInfoAtMapPos(Vec2(9, 9)), nullptr);
}

TEST(BoardLayoutTest, APetShowsItsNumberBadgeShadowAndLight) {
    struct Case {
        int pet;
        bool badge;
    };
    BoardFixture f(withTiles(0, "0!3!5#1!12!5#2!999!5#10!0!5"));
    for (const Case c : {Case{3, true}, Case{12, true}, Case{999, false}, Case{0, false}}) {
        SCOPED_TRACE(c.pet);
        tagMERGETILEINFO* cell = nullptr;
        for (tagMERGETILEINFO* open : f.openCells()) {
            if (open->fnPetNumber() == c.pet) {
                cell = open;
            }
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->petSkeleton);
        EXPECT_EQ(cell->petSkeleton->getParent(), cell->tileNode.get());
        EXPECT_EQ(cell->petSkeleton->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_FLOAT_EQ(cell->baseScale, cell->pet->scale);
        EXPECT_EQ(static_cast<bool>(cell->numberBadge), c.badge);
        EXPECT_EQ(static_cast<bool>(cell->shadow), c.badge);
        EXPECT_EQ(static_cast<bool>(cell->petLight), c.badge);
        if (c.badge) {
            EXPECT_FALSE(cell->petLight->isVisible());
            ASSERT_EQ(cell->numberBadge->getChildrenCount(), 1u);
            const qm::Node* label = cell->numberBadge->getChildren()[0];
            // Two digits fill 70 % of the badge, one digit 50 %.
            const float k = c.pet >= 10 ? 0.7f : 0.5f;
            const qm::Size badge = cell->numberBadge->getContentSize();
            const qm::Size text = label->getContentSize();
            EXPECT_NEAR(label->getScale(),
                        std::min(k * badge.width / text.width, k * badge.height / text.height), 1e-4f);
        }
    }
}

}  // namespace
