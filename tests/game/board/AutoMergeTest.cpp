#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::Vec2;
using qm::test::GameHarness;
using qm::test::HarnessOptions;

constexpr std::int64_t kStart = 1709631000;
constexpr float kDt = 0.25f;

class AutoMergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.startTime = kStart;
        options.presetStore = [](qm::SettingsStore& store) {
            store.setBoolForKey("UserFirstSetting", true);
            store.setBoolForKey("Sound", true);
            store.setIntegerForKey("Tutorial", 10000);
            store.setIntegerForKey("OpenTileNumber", 6);
            store.setIntegerForKey("MaximumPet", 10);
            store.setIntegerForKey("SaveTime", static_cast<int>(kStart));
        };
        harness_ = std::make_unique<GameHarness>(options);
        harness_->bootToPlay();
        ASSERT_NE(board(), nullptr);
        harness_->audio().clearCalls();
    }

    GamePlayMerge* board() const { return harness_->board(); }
    std::vector<tagMERGETILEINFO*> openCells() const {
        std::vector<tagMERGETILEINFO*> cells;
        for (const auto& cell : board()->getTileInfoList()) {
            if (cell->fnIsOpen()) {
                cells.push_back(cell.get());
            }
        }
        return cells;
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
                cells[i]->pet =
                    GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(pets[i]));
                ASSERT_NE(cells[i]->pet, nullptr);
                cells[i]->fnPetRebuild();
            }
        }
    }
    // The pets on the open cells in board order; -1 for an empty cell, trailing empties cut.
    std::vector<int> pets() const {
        std::vector<int> out;
        for (tagMERGETILEINFO* cell : openCells()) {
            out.push_back(cell->fnPetNumber());
        }
        while (!out.empty() && out.back() == -1) {
            out.pop_back();
        }
        return out;
    }

    std::unique_ptr<GameHarness> harness_;
};

TEST_F(AutoMergeTest, LowestPairMergesOneSecondAfterItIsNoticedThenTheNext) {
    setBoard({3, 5, 3, 5});
    harness_->step(1, kDt);  // noticed: the countdown is armed
    EXPECT_FLOAT_EQ(board()->getAutoMergeCountDown(), 1.0f);
    harness_->step(3, kDt);
    EXPECT_EQ(pets(), (std::vector<int>{3, 5, 3, 5}));
    harness_->step(1, kDt);  // one second later
    const std::vector<int> afterFirst = pets();
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 4), 1);
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 5), 2);
    EXPECT_EQ(std::count(afterFirst.begin(), afterFirst.end(), 3), 0);
    // The save armed the next merge at once.
    EXPECT_FLOAT_EQ(board()->getAutoMergeCountDown(), 1.0f);
    harness_->step(3, kDt);
    const std::vector<int> pending = pets();
    EXPECT_EQ(std::count(pending.begin(), pending.end(), 6), 0);
    harness_->step(1, kDt);
    std::vector<int> final = pets();
    std::sort(final.begin(), final.end());
    EXPECT_EQ(final, (std::vector<int>{-1, -1, 4, 6}));
    harness_->step(40, kDt);
    std::vector<int> later = pets();
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, final);
    EXPECT_LE(board()->getAutoMergeCountDown(), 0.0f);
    const auto effects = harness_->audio().callsOf(qm::AudioOp::PlayEffect);
    EXPECT_TRUE(std::none_of(effects.begin(), effects.end(), [](const qm::AudioCall& call) {
        return call.path.rfind("sound/merge", 0) == 0;
    }));
}

TEST_F(AutoMergeTest, PairOfThreeIsChosenAtRandom) {
    std::set<std::vector<int>> outcomes;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        setBoard({2, 2, 2});
        qm::Random::seed(seed);
        board()->fnAutoMergeStart();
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
        EXPECT_EQ(board()->fnAutoMergeCheck(), c.expected);
    }
}

TEST_F(AutoMergeTest, DraggedPetIsLeftOutUntilTheDrop) {
    setBoard({4, 9, 4});
    tagMERGETILEINFO* held = openCells()[0];
    harness_->touchBegan(board()->fnCellWorldPosition(held));
    ASSERT_EQ(board()->getDraggedCell(), held);
    harness_->step(20, kDt);
    EXPECT_EQ(pets(), (std::vector<int>{4, 9, 4}));
    harness_->touchEnded(board()->fnCellWorldPosition(held));
    harness_->step(5, kDt);
    const std::vector<int> after = pets();
    EXPECT_EQ(std::count(after.begin(), after.end(), 5), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), 4), 0);
}

TEST_F(AutoMergeTest, NewPetOpensItsPopupAndMergesGoOnWhileItIsOpen) {
    setBoard({10, 10, 11});
    harness_->step(5, kDt);
    EXPECT_EQ(harness_->popupStack(), std::vector<int>{POPUP_NEW_PET_OPEN});
    harness_->step(5, kDt);
    const std::vector<int> after = pets();
    EXPECT_EQ(std::count(after.begin(), after.end(), 12), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), 11), 0);
}

}  // namespace
