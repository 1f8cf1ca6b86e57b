#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/Clock.h"
#include "game/board/GamePlayMerge.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::test::BoardFixture;
using qm::test::withTiles;

// Pet numbers by cell index of every open cell that holds a pet.
std::map<int, int> petsByCell(const BoardFixture& f) {
    std::map<int, int> pets;
    for (tagMERGETILEINFO* cell : f.openCells()) {
        if (cell->pet) {
            pets[cell->cellIndex] = cell->fnPetNumber();
        }
    }
    return pets;
}

TEST(SaveRestoreTest, TheDocumentedStringRestoresBothPetsAndSavesBackTheSame) {
    // Twelve open tiles: (2, 1) and (4, 1) are open.
    BoardFixture f(withTiles(12, "12!3!4#14!999!5"));
    EXPECT_EQ(petsByCell(f), (std::map<int, int>{{12, 3}, {14, 999}}));
    EXPECT_TRUE(f.cell(2, 1)->petSkeleton);
    EXPECT_TRUE(f.cell(4, 1)->petSkeleton);
    // The restored timer is the saved one; a few frames of play may have passed since.
    EXPECT_LE(f.cell(2, 1)->coinTimer, 4.0f);
    EXPECT_GT(f.cell(2, 1)->coinTimer, 3.5f);
    EXPECT_TRUE(f.cell(2, 1)->coinPopup);
    f.cell(2, 1)->coinTimer = 4.7f;  // truncated on save
    EXPECT_EQ(f.board().fnMergeBoardSaveString(), "12!3!4#14!999!5");
}

TEST(SaveRestoreTest, ASaveStoresTheStringTheHighestPetAndTheTime) {
    BoardFixture f(withTiles(0));
    EXPECT_EQ(f.board().fnMergeBoardSaveString(), "");
    BoardFixture::pet(7)->discovered = true;
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(7)));
    EXPECT_EQ(f.store().getStringForKey("SaveData"), "0!7!5");
    EXPECT_GE(f.store().getIntegerForKey("MaximumPet"), 7);
    EXPECT_EQ(f.store().getIntegerForKey("SaveTime"), static_cast<int>(qm::Clock::shared().now()));

    // The stored board comes back after a restart.
    f.harness.restart();
    f.harness.bootToPlay();
    EXPECT_EQ(petsByCell(f), (std::map<int, int>{{0, 7}}));
}

// Every bad entry is dropped on its own; the good ones around it are restored.
TEST(SaveRestoreTest, BadEntriesAreSkippedAndTheRestIsRestored) {
    // Thousands of entries over cells 0..149 and pets 0..39: for each open cell the last entry with
    // a pet of the table (0 to 30) wins.
    std::string thousands;
    std::map<int, int> thousandsExpected;
    for (int i = 0; i < 5000; ++i) {
        const int cell = i % 150;
        const int pet = i % 40;
        thousands += (i ? "#" : "") + std::to_string(cell) + "!" + std::to_string(pet) + "!3";
        const bool open = cell == 0 || cell == 1 || cell == 2 || cell == 10 || cell == 11 || cell == 12;
        if (open && pet <= 30) {
            thousandsExpected[cell] = pet;
        }
    }
    std::string noise;
    for (int i = 0; i < 2000; ++i) {
        noise += static_cast<char>((i * 7919 + 13) % 256);
    }
    struct Case {
        const char* name;
        std::string save;
        std::map<int, int> expected;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"two fields", "12!3", {}},
        {"separators only: three empty fields read as 0", "##!!#!#", {{0, 0}}},
        {"empty pieces around a good entry", "#0!2!5##1!3!5#", {{0, 2}, {1, 3}}},
        {"extra fields ignored", "0!2!5!9!9", {{0, 2}}},
        {"cell not open", "3!2!5#0!4!5", {{0, 4}}},
        {"cell not on the board", "99!2!5#-1!2!5#1!3!5", {{1, 3}}},
        {"pet not in the table", "0!77!5#1!-3!5#2!5!5", {{2, 5}}},
        {"overflowing numbers (an overflowing timer is clamped)",
         "99999999999999999999!2!5#0!99999999999999999999!5#1!2!99999999999999999999#2!4!5",
         {{1, 2}, {2, 4}}},
        {"timer out of range: the pet stays", "0!2!-4#1!3!6#2!4!0", {{0, 2}, {1, 3}, {2, 4}}},
        {"letters read as atoi does", "1x!2y!3z#abc!4!5", {{0, 4}, {1, 2}}},
        {"second entry for a cell wins", "0!2!5#0!6!5", {{0, 6}}},
        {"thousands of entries", thousands, thousandsExpected},
        {"random bytes then a good entry", noise + "#0!9!5", {{0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture f(withTiles(0, c.save));
        EXPECT_EQ(petsByCell(f), c.expected);
    }
}

// A timer outside 0..5 keeps its pet and is clamped: 0 or less pays on the first board tick, more
// than 5 waits the whole 5 seconds.
TEST(SaveRestoreTest, ATimerOutsideZeroToFiveKeepsThePetAndIsClamped) {
    qm::test::BoardStart start = qm::test::noTimeAway(0, "0", 4);
    start.saveData = "0!2!-4#1!3!99#2!4!5";
    BoardFixture f(start);
    ASSERT_EQ(petsByCell(f), (std::map<int, int>{{0, 2}, {1, 3}, {2, 4}}));
    EXPECT_FLOAT_EQ(f.cell(0, 0)->coinTimer, 0.0f);
    EXPECT_FLOAT_EQ(f.cell(1, 0)->coinTimer, 5.0f);
    EXPECT_EQ(BoardFixture::cash(), "0");

    f.harness.step();  // the first board tick
    const std::string payout =
        GameMath::fnTextNumberCalculator(BoardFixture::pet(2)->coinValue, "10", CALC_MULTIPLY);
    EXPECT_EQ(BoardFixture::cash(), payout);
    EXPECT_FLOAT_EQ(f.cell(0, 0)->coinTimer, 5.0f);
    EXPECT_LT(f.cell(1, 0)->coinTimer, 5.0f);
    EXPECT_GT(f.cell(1, 0)->coinTimer, 4.9f);
    f.board().fnMergeBoardSave();
    EXPECT_EQ(f.store().getStringForKey("SaveData"), "0!2!5#1!3!4#2!4!4");
}

TEST(SaveRestoreTest, ACellThatIsNoLongerOpenLosesItsPetWithTheNextSave) {
    BoardFixture f(withTiles(0, "0!2!5#20!3!5"));  // (0, 2) opens only at 1
    EXPECT_EQ(petsByCell(f), (std::map<int, int>{{0, 2}}));
    f.board().fnMergeBoardSave();
    EXPECT_EQ(f.store().getStringForKey("SaveData"), "0!2!5");
}

TEST(SaveRestoreTest, ASaveWithAPairWaitingArmsTheAutoMerge) {
    BoardFixture f(withTiles(0, "0!2!5#2!5!5"));
    f.board().setAutoMergeCountDown(0.0f);
    f.board().fnMergeBoardSave();
    EXPECT_FLOAT_EQ(f.board().getAutoMergeCountDown(), 0.0f);  // no pair
    ASSERT_TRUE(f.board().fnAddPet(BoardFixture::pet(2)));
    EXPECT_FLOAT_EQ(f.board().getAutoMergeCountDown(), 1.0f);
}

}  // namespace
