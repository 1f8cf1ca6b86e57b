#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::Vec2;
using qm::test::GameHarness;
using qm::test::HarnessOptions;

constexpr std::int64_t kStart = 1709631000;

// A returning player past the tutorial with twelve open cells, pets up to 10 discovered and no
// time away to credit; the board is up and the first play cycle is next.
class DragMergeTest : public ::testing::Test {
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
            store.setStringForKey("Cash", "1000");
        };
        harness_ = std::make_unique<GameHarness>(options);
        harness_->bootToPlay();
        ASSERT_NE(board(), nullptr);
        ASSERT_TRUE(harness_->popupStack().empty());
    }

    GamePlayMerge* board() const { return harness_->board(); }
    tagMERGETILEINFO* cell(int x, int y) const {
        return board()->fnFindTileInfoAtMapPos(Vec2(static_cast<float>(x), static_cast<float>(y)));
    }
    void place(tagMERGETILEINFO* target, int number) const {
        target->pet = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number));
        ASSERT_NE(target->pet, nullptr) << number;
        target->fnPetRebuild();
    }
    Vec2 at(const tagMERGETILEINFO* c) const { return board()->fnCellWorldPosition(c); }
    void drag(const tagMERGETILEINFO* from, Vec2 to) const {
        harness_->touchBegan(at(from));
        harness_->touchMoved((at(from) + to) / 2.0f);
        harness_->touchMoved(to);
        harness_->touchEnded(to);
    }
    int effects(const std::string& name) const {
        const auto calls = harness_->audio().callsOf(qm::AudioOp::PlayEffect);
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const qm::AudioCall& call) {
            return call.path.rfind(name, 0) == 0;
        }));
    }
    std::string saved() const { return harness_->store().getStringForKey("SaveData"); }

    std::unique_ptr<GameHarness> harness_;
};

TEST_F(DragMergeTest, MergeMakesTheNextPetOnTheTargetAndEmptiesTheDraggedCell) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(2, 1);
    place(a, 3);
    place(b, 3);
    const std::string expBefore = GameUserData::getShareGameUserData()->getEXP();
    tagPETDATA* four = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(4));

    drag(a, at(b));

    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(a->petSkeleton, nullptr);
    ASSERT_NE(b->pet, nullptr);
    EXPECT_EQ(b->fnPetNumber(), 4);
    EXPECT_NE(b->petSkeleton, nullptr);
    EXPECT_NE(b->mergeEffect, nullptr);
    EXPECT_EQ(effects("sound/merge"), 1);
    EXPECT_EQ(GameUserData::getShareGameUserData()->getEXP(),
              GameMath::fnTextNumberCalculator(expBefore, four->mergeEXP, CALC_ADD));
    EXPECT_EQ(saved(), qm::format("%d!4!5", b->cellIndex));
    EXPECT_EQ(board()->getDraggedCell(), nullptr);
    EXPECT_TRUE(harness_->popupStack().empty()) << "pet 4 was already discovered";
}

TEST_F(DragMergeTest, NewPetPopupOpensOnlyTheFirstTimeAPetIsMade) {
    tagPETDATA* eleven = GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(11));
    ASSERT_FALSE(eleven->discovered);
    place(cell(0, 0), 10);
    place(cell(1, 0), 10);
    drag(cell(0, 0), at(cell(1, 0)));
    ASSERT_EQ(harness_->popupStack(), std::vector<int>{POPUP_NEW_PET_OPEN});
    EXPECT_TRUE(eleven->discovered);
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_NEW_PET_OPEN, true, false);
    ASSERT_TRUE(harness_->popupStack().empty());

    place(cell(0, 1), 10);
    place(cell(1, 1), 10);
    drag(cell(0, 1), at(cell(1, 1)));
    EXPECT_EQ(cell(1, 1)->fnPetNumber(), 11);
    EXPECT_TRUE(harness_->popupStack().empty());
}

TEST_F(DragMergeTest, MergeOfTheHighestPetIsRefusedAndTheUnchangedBoardSaved) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 30);
    place(b, 30);
    harness_->store().setStringForKey("SaveData", "stale");

    drag(a, at(b));

    EXPECT_EQ(a->fnPetNumber(), 30);
    EXPECT_EQ(b->fnPetNumber(), 30);
    EXPECT_EQ(effects("sound/merge"), 0);
    EXPECT_EQ(saved(), qm::format("%d!30!5#%d!30!5", a->cellIndex, b->cellIndex));
    // Back on its own tile at rest.
    const qm::Size tile = a->tileNode->getContentSize();
    EXPECT_EQ(a->petSkeleton->getPosition(), Vec2(tile.width / 2.0f, tile.height * 0.2f));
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
        from->fnPetClear();
        to->fnPetClear();
        place(from, c.draggedPet);
        if (c.targetPet >= 0) {
            place(to, c.targetPet);
        }
        drag(from, at(to));
        EXPECT_EQ(from->fnPetNumber(), c.draggedAfter);
        EXPECT_EQ(to->fnPetNumber(), c.targetAfter);
        EXPECT_EQ(from->petSkeleton != nullptr, c.draggedAfter >= 0);
        EXPECT_NE(to->petSkeleton, nullptr);
        EXPECT_EQ(effects("sound/merge"), 0);
        EXPECT_EQ(board()->getDraggedCell(), nullptr);
        std::string expected;
        for (const auto& each : board()->getTileInfoList()) {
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
    harness_->store().setStringForKey("SaveData", "untouched");
    for (Vec2 drop : {at(a), GameHarness::designToWorld(Vec2(20.0f, 1260.0f))}) {
        drag(a, drop);
        EXPECT_EQ(a->fnPetNumber(), 6);
        const qm::Size tile = a->tileNode->getContentSize();
        EXPECT_EQ(a->petSkeleton->getPosition(), Vec2(tile.width / 2.0f, tile.height * 0.2f));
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
    harness_->touchBegan(at(a));
    harness_->touchMoved(at(a) + Vec2(30.0f, 40.0f));
    EXPECT_EQ(board()->getDraggedCell(), a);
    EXPECT_FLOAT_EQ(a->petSkeleton->getScale(), a->baseScale * 1.3f);
    EXPECT_EQ(a->petSkeleton->getGlobalZOrder(), 1.0f);
    ASSERT_NE(a->shadow, nullptr);
    EXPECT_FALSE(a->shadow->isVisible());
    ASSERT_NE(partner->petLight, nullptr);
    EXPECT_TRUE(partner->petLight->isVisible());
    EXPECT_FALSE(other->petLight->isVisible());
    // The pet follows the finger.
    const Vec2 world = a->tileNode->convertToWorldSpace(a->petSkeleton->getPosition());
    const qm::Size tile = a->tileNode->getContentSize();
    const Vec2 rest = a->tileNode->convertToWorldSpace(Vec2(tile.width / 2.0f, tile.height * 0.2f));
    EXPECT_NEAR(world.x - rest.x, 30.0f, 0.01f);
    EXPECT_NEAR(world.y - rest.y, 40.0f, 0.01f);

    harness_->touchEnded(GameHarness::designToWorld(Vec2(20.0f, 1260.0f)));
    EXPECT_FALSE(partner->petLight->isVisible());
    EXPECT_EQ(partner->petLight->getOpacity(), 255);
    EXPECT_EQ(a->petSkeleton->getGlobalZOrder(), 0.0f);
}

TEST_F(DragMergeTest, SecondFingerStartsNoDrag) {
    place(cell(0, 0), 2);
    place(cell(1, 0), 9);
    harness_->touchBegan(at(cell(0, 0)), 0);
    harness_->touchBegan(at(cell(1, 0)), 1);
    EXPECT_EQ(board()->getDraggedCell(), cell(0, 0));
}

TEST_F(DragMergeTest, SaleAddsTheSaleValueOnceCountsItAndEmptiesTheCell) {
    tagMERGETILEINFO* a = cell(2, 0);
    place(a, 7);
    tagPETDATA* seven = a->pet;
    const int soldBefore = harness_->store().getIntegerForKey("Garbage_7");
    const std::string cashBefore = GameUserData::getShareGameUserData()->getCash();

    board()->fnSellPet(a, at(a));

    EXPECT_EQ(GameUserData::getShareGameUserData()->getCash(),
              GameMath::fnTextNumberCalculator(cashBefore, seven->saleValue, CALC_ADD));
    EXPECT_EQ(harness_->store().getIntegerForKey("Garbage_7"), soldBefore + 1);
    EXPECT_EQ(seven->soldCount, soldBefore + 1);
    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(a->petSkeleton, nullptr);
    EXPECT_EQ(saved(), "");
    EXPECT_EQ(effects("sound/bin"), 1);
    EXPECT_EQ(effects("sound/money"), 1);
    bool logged = false;
    for (const qm::JavaCall& call : harness_->hostCalls("fnFirebaseLogJNI")) {
        for (const qm::JavaArg& arg : call.args) {
            logged = logged || arg == qm::JavaArg(qm::format("%d_%d", 7, soldBefore + 1));
        }
    }
    EXPECT_TRUE(logged);
    // The risen amount cleans itself up.
    const std::size_t children = board()->getChildrenCount();
    harness_->runFor(2.2);
    EXPECT_EQ(board()->getChildrenCount(), children - 1);
}

TEST_F(DragMergeTest, GiftBoxTapStartsItsOpeningAndNothingLandsOnItMeanwhile) {
    tagMERGETILEINFO* box = cell(1, 1);
    tagMERGETILEINFO* pet = cell(0, 1);
    place(box, 999);
    place(pet, 5);
    harness_->tap(at(box));
    EXPECT_EQ(effects("sound/giftbox"), 1);
    EXPECT_EQ(board()->getOpeningBoxCell(), box);
    EXPECT_TRUE(board()->getBoxOpening());
    EXPECT_TRUE(box->busy);
    EXPECT_EQ(board()->getDraggedCell(), nullptr);

    // Dropping a pet on the opening box would put it where the drawn pet lands.
    drag(pet, at(box));
    EXPECT_EQ(pet->fnPetNumber(), 5);
    EXPECT_EQ(box->fnPetNumber(), 999);
    // Nor can the box's cell be picked up while it opens.
    harness_->touchBegan(at(box));
    EXPECT_EQ(board()->getDraggedCell(), nullptr);
    harness_->touchEnded(at(box));
}

TEST_F(DragMergeTest, PopupOpenedDuringADragPutsThePetBackAndTheDropDoesNothing) {
    tagMERGETILEINFO* a = cell(0, 0);
    tagMERGETILEINFO* b = cell(1, 0);
    place(a, 3);
    place(b, 3);
    harness_->touchBegan(at(a));
    harness_->touchMoved(at(b));
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_OPTION);
    harness_->step();
    EXPECT_EQ(board()->getDraggedCell(), nullptr);
    const qm::Size tile = a->tileNode->getContentSize();
    EXPECT_EQ(a->petSkeleton->getPosition(), Vec2(tile.width / 2.0f, tile.height * 0.2f));
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_OPTION, true, false);
    harness_->touchEnded(at(b));
    EXPECT_EQ(a->fnPetNumber(), 3);
    EXPECT_EQ(b->fnPetNumber(), 3);
    EXPECT_EQ(effects("sound/merge"), 0);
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
    drag(a, at(b));
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_2);
    tutorial->setTutorialTouchLock(false);
    drag(a, at(b));
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_3);
    EXPECT_EQ(a->fnPetNumber(), 10);
    EXPECT_EQ(b->fnPetNumber(), 10);

    // Step 13: only the guided merge counts; a drop on an empty tile returns the pet.
    tutorial->setTutorialNum(TUTORIAL_STEP_13);
    drag(a, at(cell(2, 0)));
    EXPECT_EQ(a->fnPetNumber(), 10);
    EXPECT_EQ(cell(2, 0)->pet, nullptr);
    EXPECT_EQ(board()->getDraggedCell(), nullptr);
    drag(a, at(b));
    EXPECT_EQ(a->pet, nullptr);
    EXPECT_EQ(b->fnPetNumber(), 11);
    EXPECT_EQ(tutorial->getTutorialNum(), TUTORIAL_STEP_14);
}

}  // namespace
