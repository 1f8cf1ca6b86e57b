/*
 * Drives the running game with touches, taps and direct sales and checks what becomes of the pets:
 * equal ones merge, others move, swap or go back to their tile. A test places pets by number on
 * open cells, sends touch events at world positions, then reads the cells, the saved board, the
 * sounds, the coins and the drag state. Later tests cover what limits a drag: a second finger, an
 * opening gift box, a popup and the tutorial steps. A saved board is text with "#" between cells,
 * each entry being cell index, pet number and a third field joined by "!".
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/BoardFixture.h"

namespace {

using qm::Vec2;
using qm::test::BoardFixture;
using qm::test::GameHarness;
using qm::test::noTimeAway;

// A returning player past the tutorial with twelve open cells, pets up to 10 discovered and no
// time away to credit; the board is up and the first play cycle is next.
class DragMergeTest : public ::testing::Test, public BoardFixture {
protected:
    // Six opened tiles on top of the six a board starts with give the twelve open cells: columns 0
    // to 3 of rows 0 to 2. Tests must place their pets inside that block. "1000" is the cash at
    // the start.
    DragMergeTest() : BoardFixture(noTimeAway(6, "1000", 10)) {}

    void SetUp() override {
        // Without a board every later call would go through null. An open popup puts a dragged pet
        // back, so each test has to begin with none showing.
        ASSERT_NE(harness.board(), nullptr);
        ASSERT_TRUE(popups().empty());
    }

    // Sends one whole drag: touch down on the cell, a move to the halfway point, a move to the
    // drop point and the release there. The drop point is passed as a world position, so it may
    // also lie off the board.
    void drag(const tagMERGETILEINFO* from, Vec2 to) {
        harness.touchBegan(cellWorld(from));
        harness.touchMoved((cellWorld(from) + to) / 2.0f);
        harness.touchMoved(to);
        harness.touchEnded(to);
    }
    // Reads the last board written to the store instead of building the text afresh. A test can
    // therefore put a marker such as "stale" under the key and see from it whether a drop saved.
    std::string saved() const { return store().getStringForKey("SaveData"); }
};

TEST_F(DragMergeTest, MergeMakesTheNextPetOnTheTargetAndEmptiesTheDraggedCell) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(2, 1);
    place(a, 3);
    place(b, 3);
    // Read before the drag, since the merge changes it. The amounts are text, so the expected sum
    // is made with the game's text calculator instead of int arithmetic.
    const std::string expBefore = GameUserData::getShareGameUserData()->getEXP();
    tagPETDATA* four = pet(4);

    drag(a, cellWorld(b));

    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(a->petSkeleton, nullptr);
    ASSERT_NE(b->pet, nullptr);
    EXPECT_EQ(b->fnPetNumber(), 4);
    EXPECT_NE(b->petSkeleton, nullptr);
    EXPECT_NE(b->mergeEffect, nullptr);
    EXPECT_EQ(effects("sound/merge"), 1);
    EXPECT_EQ(GameUserData::getShareGameUserData()->getEXP(),
              GameMath::fnTextNumberCalculator(expBefore, four->mergeEXP, CALC_ADD));
    // Cell (2, 1) has index 12, row times ten plus column, so the save reads "12!4!5". There is a
    // single entry because the dragged cell is now empty.
    EXPECT_EQ(saved(), qm::format("%d!4!5", b->cellIndex));
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    EXPECT_TRUE(popups().empty()) << "pet 4 was already discovered";
}

TEST_F(DragMergeTest, NewPetPopupOpensOnlyTheFirstTimeAPetIsMade) {
    tagPETDATA* eleven = pet(11);
    // Pets up to 10 start out discovered, so 11 is the first one whose making can open the popup.
    ASSERT_FALSE(eleven->discovered);
    place(cell(0, 0), 10);
    place(cell(1, 0), 10);
    drag(cell(0, 0), cellWorld(1, 0));
    ASSERT_EQ(popups(), std::vector<int>{POPUP_NEW_PET_OPEN});
    EXPECT_TRUE(eleven->discovered);
    // The popup has to be closed before the next drag, because an open one would put the lifted
    // pet back and no second merge would happen.
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_NEW_PET_OPEN, true, false);
    ASSERT_TRUE(popups().empty());

    // A second pair on other cells, as (1, 0) still holds the 11 just made. This merge gives 11
    // again, but the pet is discovered by now and no popup may follow.
    place(cell(0, 1), 10);
    place(cell(1, 1), 10);
    drag(cell(0, 1), cellWorld(1, 1));
    EXPECT_EQ(cell(1, 1)->fnPetNumber(), 11);
    EXPECT_TRUE(popups().empty());
}

TEST_F(DragMergeTest, MergeOfTheHighestPetIsRefusedAndTheUnchangedBoardSaved) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 30);
    place(b, 30);
    // The marker proves that a refused merge still saves: the board itself does not change, so
    // only the replaced text shows the write.
    store().setStringForKey("SaveData", "stale");

    drag(a, cellWorld(b));

    EXPECT_EQ(a->fnPetNumber(), 30);
    EXPECT_EQ(b->fnPetNumber(), 30);
    EXPECT_EQ(effects("sound/merge"), 0);
    EXPECT_EQ(saved(), qm::format("%d!30!5#%d!30!5", a->cellIndex, b->cellIndex));
    // Back on its own tile at rest.
    EXPECT_EQ(a->petSkeleton->getPosition(), petRest(a));
    EXPECT_FLOAT_EQ(a->petSkeleton->getScale(), a->baseScale);
}

TEST_F(DragMergeTest, DropOnAnEmptyTileMovesAndOnAnotherPetSwaps) {
    struct Case {
        const char* name;
        int draggedPet;
        int targetPet;  // -1: empty
        int draggedAfter;
        int targetAfter;
    };
    const Case cases[] = {
        {"move", 5, -1, -1, 5},
        {"swap", 5, 7, 7, 5},
        {"swap with a gift box", 5, 999, 999, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagMERGETILEINFO* from = cell(0, 2);
        tagMERGETILEINFO* to = cell(3, 1);
        // The cases share these two cells. Each case leaves at least one pet behind, so both cells
        // are emptied first or the next case would start from the wrong board.
        from->fnPetClear();
        to->fnPetClear();
        place(from, c.draggedPet);
        if (c.targetPet >= 0) {
            place(to, c.targetPet);
        }
        drag(from, cellWorld(to));
        EXPECT_EQ(from->fnPetNumber(), c.draggedAfter);
        EXPECT_EQ(to->fnPetNumber(), c.targetAfter);
        // A move leaves the source without a picture, while a swap leaves one on both cells.
        EXPECT_EQ(from->petSkeleton != nullptr, c.draggedAfter >= 0);
        EXPECT_NE(to->petSkeleton, nullptr);
        EXPECT_EQ(effects("sound/merge"), 0);
        EXPECT_EQ(board().getDraggedCell(), nullptr);
        // Entries are saved in the order of the tile list, not source before target, so the
        // expected text is built by walking that list. For the move it is the single entry
        // "13!5!5", since cell (3, 1) has index 13.
        std::string expected;
        for (const auto& each : board().getTileInfoList()) {
            if (each->fnIsOpen() && each->pet != nullptr) {
                expected += (expected.empty() ? "" : "#") +
                            qm::format("%d!%d!5", each->cellIndex, each->fnPetNumber());
            }
        }
        EXPECT_EQ(saved(), expected);
    }
}

TEST_F(DragMergeTest, DropOnItsOwnTileOrOffTheBoardReturnsThePetWithoutSaving) {
    tagMERGETILEINFO* a = cell(1, 1);
    place(a, 6);
    store().setStringForKey("SaveData", "untouched");
    // The second drop point is near the top left corner of the design screen, where there is no
    // tile.
    for (Vec2 drop : {cellWorld(a), GameHarness::designToWorld(Vec2(20.0f, 1260.0f))}) {
        drag(a, drop);
        EXPECT_EQ(a->fnPetNumber(), 6);
        EXPECT_EQ(a->petSkeleton->getPosition(), petRest(a));
        // While lifted, a pet has global order 1 and its shadow is hidden. Both must be undone, or
        // the returned pet would keep drawing over the board.
        EXPECT_EQ(a->petSkeleton->getGlobalZOrder(), 0.0f);
        EXPECT_TRUE(a->shadow == nullptr || a->shadow->isVisible());
    }
    EXPECT_EQ(saved(), "untouched");
}

TEST_F(DragMergeTest, LiftedPetDrawsOverTheBoardAndLightsItsPartners) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* partner = cell(2, 2);
    tagMERGETILEINFO* other = cell(1, 0);
    place(a, 4);
    place(partner, 4);
    place(other, 5);
    harness.touchBegan(cellWorld(a));
    harness.touchMoved(cellWorld(a) + Vec2(30.0f, 40.0f));
    EXPECT_EQ(board().getDraggedCell(), a);
    // The lift enlarges the pet to 1.3 times its own base scale, so the expected size depends on
    // the pet and is not a fixed number.
    EXPECT_FLOAT_EQ(a->petSkeleton->getScale(), a->baseScale * 1.3f);
    EXPECT_EQ(a->petSkeleton->getGlobalZOrder(), 1.0f);
    ASSERT_NE(a->shadow, nullptr);
    EXPECT_FALSE(a->shadow->isVisible());
    ASSERT_NE(partner->petLight, nullptr);
    EXPECT_TRUE(partner->petLight->isVisible());
    EXPECT_FALSE(other->petLight->isVisible());
    // The pet follows the finger.
    const Vec2 world = a->tileNode->convertToWorldSpace(a->petSkeleton->getPosition());
    // Both points are taken to world space before they are compared, because the tile is scaled
    // and a distance inside it differs from the finger's. There the pet must have moved by the
    // finger's 30 and 40.
    const Vec2 rest = a->tileNode->convertToWorldSpace(petRest(a));
    EXPECT_NEAR(world.x - rest.x, 30.0f, 0.01f);
    EXPECT_NEAR(world.y - rest.y, 40.0f, 0.01f);

    harness.touchEnded(GameHarness::designToWorld(Vec2(20.0f, 1260.0f)));
    EXPECT_FALSE(partner->petLight->isVisible());
    // Hiding the light is not enough: its opacity must also be full again, or the next lift could
    // show it dimmed.
    EXPECT_EQ(partner->petLight->getOpacity(), 255);
    EXPECT_EQ(a->petSkeleton->getGlobalZOrder(), 0.0f);
}

TEST_F(DragMergeTest, SecondFingerStartsNoDrag) {
    place(cell(0, 0), 2);
    place(cell(1, 0), 9);
    harness.touchBegan(cellWorld(0, 0), 0);
    // The last argument tells the fingers apart. Finger 1 lands on a pet that could be lifted, yet
    // the drag must stay with the pet finger 0 holds.
    harness.touchBegan(cellWorld(1, 0), 1);
    EXPECT_EQ(board().getDraggedCell(), cell(0, 0));
}

// The count comes from the store, which may hold any int: at the top of the range it stays there.
TEST_F(DragMergeTest, ASaleCountAtTheTopOfTheIntRangeStaysThere) {
    tagMERGETILEINFO* a = cell(2, 0);
    place(a, 7);
    tagPETDATA* seven = a->pet;
    // One more sale would take the count past the largest int, and signed overflow is undefined in
    // C++. The sale must therefore leave both the pet's count and the stored one at this value.
    seven->soldCount = std::numeric_limits<int>::max();
    board().fnSellPet(a, cellWorld(a));
    EXPECT_EQ(seven->soldCount, std::numeric_limits<int>::max());
    EXPECT_EQ(store().getIntegerForKey("Garbage_7"), std::numeric_limits<int>::max());
}

TEST_F(DragMergeTest, SaleAddsTheSaleValueOnceCountsItAndEmptiesTheCell) {
    tagMERGETILEINFO* a = cell(2, 0);
    place(a, 7);
    tagPETDATA* seven = a->pet;
    const int soldBefore = store().getIntegerForKey("Garbage_7");
    const std::string cashBefore = cash();

    board().fnSellPet(a, cellWorld(a));

    EXPECT_EQ(cash(), GameMath::fnTextNumberCalculator(cashBefore, seven->saleValue, CALC_ADD));
    EXPECT_EQ(store().getIntegerForKey("Garbage_7"), soldBefore + 1);
    EXPECT_EQ(seven->soldCount, soldBefore + 1);
    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(a->petSkeleton, nullptr);
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(effects("sound/bin"), 1);
    EXPECT_EQ(effects("sound/money"), 1);
    bool logged = false;
    // The sale is reported to the host with pet number and new count in one argument, such as
    // "7_1" for a first sale. The calls are searched because others may have been made too.
    for (const qm::JavaCall& call : harness.hostCalls("fnFirebaseLogJNI")) {
        for (const qm::JavaArg& arg : call.args) {
            logged = logged || arg == qm::JavaArg(qm::format("%d_%d", 7, soldBefore + 1));
        }
    }
    EXPECT_TRUE(logged);
    // The risen amount cleans itself up.
    const std::size_t children = board().getChildrenCount();
    // The amount is a child of the board and removes itself within this time, so exactly one child
    // fewer is expected.
    harness.runFor(2.2);
    EXPECT_EQ(board().getChildrenCount(), children - 1);
}

TEST_F(DragMergeTest, GiftBoxTapStartsItsOpeningAndNothingLandsOnItMeanwhile) {
    tagMERGETILEINFO* box = cell(1, 1);
    tagMERGETILEINFO* pet = cell(0, 1);
    place(box, 999);
    place(pet, 5);
    // Pet number 999 is the gift box: touching it starts the opening and no drag.
    harness.tap(cellWorld(box));
    EXPECT_EQ(effects("sound/giftbox"), 1);
    EXPECT_EQ(board().getOpeningBoxCell(), box);
    EXPECT_TRUE(board().getBoxOpening());
    EXPECT_TRUE(box->busy);
    EXPECT_EQ(board().getDraggedCell(), nullptr);

    // Dropping a pet on the opening box would put it where the drawn pet lands.
    drag(pet, cellWorld(box));
    EXPECT_EQ(pet->fnPetNumber(), 5);
    EXPECT_EQ(box->fnPetNumber(), 999);
    // Nor can the box's cell be picked up while it opens.
    harness.touchBegan(cellWorld(box));
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    harness.touchEnded(cellWorld(box));
}

TEST_F(DragMergeTest, PopupOpenedDuringADragPutsThePetBackAndTheDropDoesNothing) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 3);
    place(b, 3);
    harness.touchBegan(cellWorld(a));
    harness.touchMoved(cellWorld(b));
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_OPTION);
    harness.step();
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    EXPECT_EQ(a->petSkeleton->getPosition(), petRest(a));
    // The popup is closed before the finger lifts, so the drop fails because the drag has ended
    // and not because something covers the board. The finger is over an equal pet, where a drag
    // still alive would merge.
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_OPTION, true, false);
    harness.touchEnded(cellWorld(b));
    EXPECT_EQ(a->fnPetNumber(), 3);
    EXPECT_EQ(b->fnPetNumber(), 3);
    EXPECT_EQ(effects("sound/merge"), 0);
}

// At the guided merge a refused merge (the highest pet) ends as it always does: the pet goes back,
// the board is saved and the drop reset runs.
TEST_F(DragMergeTest, RefusedGuidedMergeSavesAndResetsTheDrop) {
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 30);
    place(b, 30);
    tutorial->setTutorialNum(TUTORIAL_STEP_13);
    store().setStringForKey("SaveData", "stale");
    root().setFullSlotCheck(true);  // wrong: most cells are empty

    // Two equal pets take the merge path and are refused there. Only a merge that makes a pet
    // moves the tutorial on, so it stays at step 13.
    drag(a, cellWorld(b));

    EXPECT_EQ(a->fnPetNumber(), 30);
    EXPECT_EQ(b->fnPetNumber(), 30);
    EXPECT_EQ(effects("sound/merge"), 0);
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_13);
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    EXPECT_EQ(a->petSkeleton->getPosition(), petRest(a));
    EXPECT_EQ(saved(), qm::format("%d!30!5#%d!30!5", a->cellIndex, b->cellIndex));
    EXPECT_FALSE(root().getFullSlotCheck()) << "the drop reset runs the full-board check";

    // A drop on an empty tile still only returns the pet: nothing is saved.
    store().setStringForKey("SaveData", "stale");
    drag(a, cellWorld(2, 0));
    EXPECT_EQ(a->fnPetNumber(), 30);
    EXPECT_EQ(saved(), "stale");
}

TEST_F(DragMergeTest, TutorialStepsTakeOnlyTheirOwnDrops) {
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 10);
    place(b, 10);

    // Step 2: a touch only moves the tutorial on, unless it is locked; nothing is dragged.
    tutorial->setTutorialNum(TUTORIAL_STEP_2);
    tutorial->setTutorialTouchLock(true);
    drag(a, cellWorld(b));
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_2);
    tutorial->setTutorialTouchLock(false);
    // The whole drag sends four touch events but must advance the tutorial by one step only, from
    // 2 to 3. Both pets are 10, so a drag that got through would show as a merge.
    drag(a, cellWorld(b));
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_3);
    EXPECT_EQ(a->fnPetNumber(), 10);
    EXPECT_EQ(b->fnPetNumber(), 10);

    // Step 13: only the guided merge counts; a drop on an empty tile returns the pet.
    tutorial->setTutorialNum(TUTORIAL_STEP_13);
    drag(a, cellWorld(2, 0));
    EXPECT_EQ(a->fnPetNumber(), 10);
    EXPECT_EQ(cell(2, 0)->pet, nullptr);
    EXPECT_EQ(board().getDraggedCell(), nullptr);
    // The guided merge: 10 and 10 make 11 on the target, and the tutorial goes on to step 14.
    drag(a, cellWorld(b));
    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(b->fnPetNumber(), 11);
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_14);
}

}  // namespace
