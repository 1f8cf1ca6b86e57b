/*
 * Checks that values wrapped in BoardTracked count real changes in the BoardVersion they were
 * built with, and that assigning one wrapper to another copies the value but leaves each bound to
 * its own counter.
 */
#include <gtest/gtest.h>

#include "game/board/BoardVersion.h"

namespace {

struct Row {
    int number;
};

TEST(BoardVersionTest, OnlyAChangeOfATrackedValueMovesTheVersion) {
    BoardVersion version;
    Row a{1};
    Row b{2};
    BoardTracked<Row*> pet(nullptr, version);
    BoardTracked<bool> busy(false, version);
    EXPECT_EQ(version.value(), 0u);

    busy = false;
    pet = nullptr;
    EXPECT_EQ(version.value(), 0u) << "assigning the value held is no change";

    // The new pointer counts once and the repeated &a adds nothing; busy turning true is the
    // second step, as both values share one counter.
    pet = &a;
    EXPECT_EQ(version.value(), 1u);
    EXPECT_EQ(pet->number, 1);
    pet = &a;
    busy = true;
    EXPECT_EQ(version.value(), 2u);
    EXPECT_TRUE(busy);

    pet = &b;
    pet = nullptr;
    EXPECT_EQ(version.value(), 4u) << "every change counts, also one back to an earlier value";
    EXPECT_EQ(static_cast<Row*>(pet), nullptr);
}

TEST(BoardVersionTest, AssigningOneTrackedValueToAnotherBumpsTheVersionOfTheOneAssigned) {
    BoardVersion mine;
    BoardVersion theirs;
    Row row{7};
    BoardTracked<Row*> target(nullptr, mine);
    BoardTracked<Row*> source(&row, theirs);

    // Only the held pointer is copied: mine goes from 0 to 1 while theirs stays at 0.
    target = source;
    EXPECT_EQ(static_cast<Row*>(target), &row);
    EXPECT_EQ(mine.value(), 1u);
    EXPECT_EQ(theirs.value(), 0u);

    // The target keeps its own board: its next change still counts there.
    target = nullptr;
    EXPECT_EQ(mine.value(), 2u);
    EXPECT_EQ(theirs.value(), 0u);
}

}  // namespace
