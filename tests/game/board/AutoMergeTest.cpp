#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::test::BoardFixture;
using qm::test::noTimeAway;

constexpr float kDt = 0.25f;

// Twelve open cells, pets up to 10 discovered, no cash and no time away to credit.
class AutoMergeTest : public ::testing::Test, public BoardFixture {
protected:
    AutoMergeTest() : BoardFixture(noTimeAway(6, "0", 10)) {}

    void SetUp() override {
        ASSERT_NE(harness.board(), nullptr);
        harness.audio().clearCalls();
    }

    // Puts the pets on the first open cells in board order, the rest empty; no save, so the board
    // notices the pairs on its next tick.
    void setBoard(const std::vector<int>& pets) const {
        const auto cells = openCells();
        ASSERT_GE(cells.size(), pets.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i]->fnPetClear();
            cells[i]->busy = false;
            if (i < pets.size()) {
                place(cells[i], pets[i]);
            }
        }
    }
    // The pets on the open cells in board order; -1 for an empty cell, trailing empties cut.
    std::vector<int> pets() const {
        std::vector<int> out;
        for (tagMERGETILEINFO* open : openCells()) {
            out.push_back(open->fnPetNumber());
        }
        while (!out.empty() && out.back() == -1) {
            out.pop_back();
        }
        return out;
    }
};

TEST_F(AutoMergeTest, LowestPairMergesOneSecondAfterItIsNoticedThenTheNext) {
    setBoard({3, 5, 3, 5});
    harness.step(1, kDt);  // noticed: the countdown is armed
    EXPECT_FLOAT_EQ(board().getAutoMergeCountDown(), 1.0f);
    harness.step(3, kDt);
    EXPECT_EQ(pets(), (std::vector<int>{3, 5, 3, 5}));
    harness.step(1, kDt);  // one second later
    const std::vector<int> afterFirst = pets();
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 4), 1);
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 5), 2);
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 3), 0);
    // The save armed the next merge at once.
    EXPECT_FLOAT_EQ(board().getAutoMergeCountDown(), 1.0f);
    harness.step(3, kDt);
    const std::vector<int> pending = pets();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), 6), 0);
    harness.step(1, kDt);
    // Where the merged pets stand is the game's draw; which pets are left is not.
    std::vector<int> final = pets();
    std::sort(final.begin(), final.end());
    final.erase(std::remove(final.begin(), final.end(), -1), final.end());
    EXPECT_EQ(final, (std::vector<int>{4, 6}));
    harness.step(40, kDt);
    std::vector<int> later = pets();
    std::sort(later.begin(), later.end());
    later.erase(std::remove(later.begin(), later.end(), -1), later.end());
    EXPECT_EQ(later, final);
    EXPECT_LE(board().getAutoMergeCountDown(), 0.0f);
    EXPECT_EQ(effects("sound/merge"), 0);
}

TEST_F(AutoMergeTest, PairOfThreeIsChosenAtRandom) {
    std::set<std::vector<int>> outcomes;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        setBoard({2, 2, 2});
        qm::Random::seed(seed);
        board().fnAutoMergeStart();
        const std::vector<int> after = pets();
        ASSERT_EQ(std::count(after.begin(), after.end(), 3), 1);
        ASSERT_EQ(std::count(after.begin(), after.end(), 2), 1);
        outcomes.insert(after);
    }
    EXPECT_GT(outcomes.size(), 1u);
}

TEST_F(AutoMergeTest, OnlyFreeOrdinaryPetsTakePart) {
    struct Case {
        const char* name;
        std::vector<int> pets;
        int busyCell;  // index into the open cells, -1 none
        bool expected;
    };
    const Case cases[] = {
        {"pair", {4, 7, 4}, -1, true},
        {"no pair", {4, 7, 9}, -1, false},
        {"highest pets", {30, 30}, -1, false},
        {"gift boxes", {999, 999}, -1, false},
        {"inert pets", {0, 0}, -1, false},
        {"busy cell", {6, 6}, 1, false},
        {"busy cell with a free pair left", {6, 6, 6}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(c.pets);
        if (c.busyCell >= 0) {
            openCells()[static_cast<std::size_t>(c.busyCell)]->busy = true;
        }
        EXPECT_EQ(board().fnAutoMergeCheck(), c.expected);
    }
}

// The groups are kept between ticks while the board stays as it was; any change made to a cell
// straight away, without a save, is seen by the next check and the next merge.
TEST_F(AutoMergeTest, AChangeOfAnyCellIsSeenByTheNextCheckAndMerge) {
    struct Case {
        const char* name;
        void (*change)(const std::vector<tagMERGETILEINFO*>& cells);
        bool expected;
    };
    const Case cases[] = {
        {"a pet of the pair changes its number", [](const auto& cells) { cells[2]->pet = pet(5); }, false},
        {"a pet of the pair gets busy", [](const auto& cells) { cells[0]->busy = true; }, false},
        {"a pet of the pair is cleared", [](const auto& cells) { cells[2]->fnPetClear(); }, false},
        {"the pair moves onto other cells",
         [](const auto& cells) {
             cells[0]->fnPetClear();
             cells[2]->fnPetClear();
             place(cells[3], 7);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard({4, 7, 4});
        ASSERT_TRUE(board().fnAutoMergeCheck());
        c.change(openCells());
        EXPECT_EQ(board().fnAutoMergeCheck(), c.expected);
    }
    // The merge takes the cells the pair stands on now.
    board().fnAutoMergeStart();
    const std::vector<int> after = pets();
    EXPECT_EQ(std::count(after.begin(), after.end(), 8), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), 7), 0);
}

TEST_F(AutoMergeTest, DraggedPetIsLeftOutUntilTheDrop) {
    setBoard({4, 9, 4});
    tagMERGETILEINFO* held = openCells()[0];
    harness.touchBegan(cellWorld(held));
    ASSERT_EQ(board().getDraggedCell(), held);
    harness.step(20, kDt);
    EXPECT_EQ(pets(), (std::vector<int>{4, 9, 4}));
    harness.touchEnded(cellWorld(held));
    harness.step(5, kDt);
    const std::vector<int> after = pets();
    EXPECT_EQ(std::count(after.begin(), after.end(), 5), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), 4), 0);
}

TEST_F(AutoMergeTest, NewPetOpensItsPopupAndMergesGoOnWhileItIsOpen) {
    setBoard({10, 10, 11});
    harness.step(5, kDt);
    EXPECT_EQ(popups(), std::vector<int>{POPUP_NEW_PET_OPEN});
    harness.step(5, kDt);
    const std::vector<int> after = pets();
    EXPECT_EQ(std::count(after.begin(), after.end(), 12), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), 11), 0);
}

}  // namespace
