// The tutorial's board set-up: the character's greeting with the board sent away (step 2), the
// board's return (step 3) and the guided merge's spotlight (step 13).
#include "engine/actions/Actions.h"
#include "game/board/GamePlayMerge.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr float kAwayDistance = 1080.0f;
// The two decorations rest at the same design positions that fnBGCreate gives them. A change there
// has to be made here too, or the tutorial brings them back to another place.
constexpr qm::Vec2 kLeftBackDesign{257, 813};
constexpr qm::Vec2 kRightBackDesign{640, 140};
constexpr qm::Vec2 kCharacterFrom{-150, 900};
constexpr qm::Vec2 kCharacterStop{360, 500};
constexpr qm::Vec2 kCharacterExit{360, 100};
constexpr int kCharacterZOrder = 10;
// The greeting in order: the character arrives after 4 s, the speech follows at 4.2 s and touches
// are released at 4.8 s, when both have begun.
constexpr float kArriveTime = 4.0f;
constexpr float kSpeechDelay = 4.2f;
constexpr float kTouchUnlockDelay = 4.8f;
constexpr float kSpeechAbove = 10.0f;
constexpr int kGreetingText = 667;
constexpr float kGreetingFontSize = 30.0f;
// The character walks off for 3 s, waits until 3.2 s and then fades, so it is gone after 3.5 s,
// before the board has finished its return of 4 s.
constexpr float kLeaveTime = 3.0f;
constexpr float kVanishDelay = 3.2f;
constexpr float kVanishTime = 0.3f;
constexpr float kReturnTime = 4.0f;
constexpr float kSpotlightFrameBleed = 1.0f;
constexpr float kHintAbove = 30.0f;
constexpr float kSpotlightDrawOrder = 1.0f;
constexpr float kHandDrawOrder = 2.0f;
constexpr float kHandSlideTime = 1.0f;
constexpr const char* kUnlockKey = "tutorialTouchUnlock";

qm::RefPtr<qm::FiniteTimeAction> easedMove(float seconds, qm::Vec2 to) {
    return qm::EaseSineOut::create(qm::MoveTo::create(seconds, to).get());
}

// The world rectangle of a cell's pet skeleton; empty without one.
qm::Rect petWorldBox(const tagMERGETILEINFO* cell) {
    // The empty rectangle is the answer for a missing cell, pet or skeleton, and for a skeleton
    // outside the tree, which has no parent to convert through. The caller tests for it by the
    // width.
    if (cell == nullptr || !cell->pet || !cell->petSkeleton || !cell->petSkeleton->getParent()) {
        return qm::Rect();
    }
    const qm::Rect box = GameSpineManager::fnSpineSize(cell->petSkeleton.get());
    const qm::Node* parent = cell->petSkeleton->getParent();
    // The box is in the parent's space. Converting both corners, and not just the origin, carries
    // the parent's scale into the size as well.
    const qm::Vec2 lowerLeft = parent->convertToWorldSpace(qm::Vec2(box.minX(), box.minY()));
    const qm::Vec2 upperRight = parent->convertToWorldSpace(qm::Vec2(box.maxX(), box.maxY()));
    return qm::Rect(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
}

}  // namespace

// Removes the spotlight and hand of the step before, whichever step comes next, so a step without
// a case here still clears them.
void GamePlayMerge::fnTutorialSetting() {
    GameTutorialSpotlight::fnRemove(tutorialSpotlight_, tutorialHand_);
    switch (GameTutorialMgr::getShareGameTutorialMgr()->getTutorialNum()) {
        case TUTORIAL_STEP_2:
            fnTutorialBoardAway();
            break;
        case TUTORIAL_STEP_3:
            fnTutorialBoardBack();
            break;
        case TUTORIAL_STEP_6:
            fnAddPet(GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC));
            break;
        case TUTORIAL_STEP_13:
            fnTutorialMergeSpotlight();
            break;
        default:
            break;
    }
}

void GamePlayMerge::fnTutorialBoardAway() {
    // The difference of two converted points is a pure offset: any fixed shift in fnDesignPos
    // cancels out and only its scaling of the 1080 units remains. The same offset moves the
    // decorations and the frame, so they keep their places relative to each other.
    const qm::Vec2 away = fnDesignPos(kAwayDistance, 0) - fnDesignPos(0, 0);
    if (leftBackDeco_) {
        leftBackDeco_->setPosition(fnDesignPos(kLeftBackDesign.x, kLeftBackDesign.y) + away);
    }
    if (rightBackDeco_) {
        rightBackDeco_->setPosition(fnDesignPos(kRightBackDesign.x, kRightBackDesign.y) + away);
    }
    // The frame rests at boardOffset_ and not at a design position; fnTutorialBoardBack returns it
    // to the same value.
    if (frameNode_) {
        frameNode_->setPosition(boardOffset_ + away);
    }
    // The step's logic does not wait for the character: the touch lock is released whether it came.
    scheduleOnce([](float) { GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialTouchUnLock(); },
                 kTouchUnlockDelay, kUnlockKey);

    tutorialCharacter_ = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
        "tutorial/no_01_tuto.json", "tutorial/no_01_tuto.atlas", 1.0f, false);
    if (!tutorialCharacter_) {
        return;
    }
    tutorialCharacter_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    tutorialCharacter_->setScale(GameMath::fnScreenViewSizeScale());
    tutorialCharacter_->setAnimation(0, "animation", true);
    tutorialCharacter_->setPosition(fnDesignPos(kCharacterFrom.x, kCharacterFrom.y));
    tutorialCharacter_->runAction(
        easedMove(kArriveTime, fnDesignPos(kCharacterStop.x, kCharacterStop.y)).get());
    // The speech sits above the character's middle by half its height and 10 more: a height of 300
    // gives 160.
    const float height = GameSpineManager::fnSpineSize(tutorialCharacter_.get()).size.height;
    tutorialSpeech_ = GameTutorialSpeech::fnCreate(tutorialCharacter_.get(), "tuto_speak.png",
                                                   qm::Vec2(0, height / 2 + kSpeechAbove), kGreetingText,
                                                   kGreetingFontSize, kSpeechDelay);
    addChild(tutorialCharacter_.get(), kCharacterZOrder);
}

void GamePlayMerge::fnTutorialBoardBack() {
    tutorialSpeech_.fnFadeAway();
    if (tutorialCharacter_) {
        // Once out of sight the character leaves the board for good.
        tutorialCharacter_->runAction(
            qm::Spawn::create(
                {easedMove(kLeaveTime, fnDesignPos(kCharacterExit.x, kCharacterExit.y)).get(),
                 qm::Sequence::create({qm::DelayTime::create(kVanishDelay).get(),
                                       qm::FadeOut::create(kVanishTime).get(), qm::Hide::create().get(),
                                       qm::RemoveSelf::create().get()})
                     .get()})
                .get());
    }
    // The targets are the fixed resting places, not the present position less the offset, so a
    // node that was never sent away ends up right as well.
    if (leftBackDeco_) {
        leftBackDeco_->runAction(
            easedMove(kReturnTime, fnDesignPos(kLeftBackDesign.x, kLeftBackDesign.y)).get());
    }
    if (rightBackDeco_) {
        rightBackDeco_->runAction(
            easedMove(kReturnTime, fnDesignPos(kRightBackDesign.x, kRightBackDesign.y)).get());
    }
    if (frameNode_) {
        frameNode_->runAction(easedMove(kReturnTime, boardOffset_).get());
    }
}

// Frames the pets on the map positions (0, 0) and (1, 0) in one hole, from the lower left corner
// of the first to the upper right corner of the second, and lets a hand show the drag between
// them.
void GamePlayMerge::fnTutorialMergeSpotlight() {
    const tagMERGETILEINFO* first = fnFindTileInfoAtMapPos(qm::Vec2(0, 0));
    const tagMERGETILEINFO* second = fnFindTileInfoAtMapPos(qm::Vec2(1, 0));
    const qm::Rect from = petWorldBox(first);
    const qm::Rect to = petWorldBox(second);
    // Without both pets there is nothing to merge and no spotlight is made. A cell that was not
    // found gives an empty rectangle too, so first and second are not null below this test.
    if (from.size.width <= 0 || to.size.width <= 0 || !frameNode_) {
        return;
    }
    // The spotlight becomes a child of this node, so the world corners are brought into its space.
    const qm::Vec2 lowerLeft = convertToNodeSpace(qm::Vec2(from.minX(), from.minY()));
    const qm::Vec2 upperRight = convertToNodeSpace(qm::Vec2(to.maxX(), to.maxY()));
    const qm::Rect hole(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
    tutorialSpotlight_ = GameTutorialSpotlight::create(hole, getContentSize(), kSpotlightFrameBleed);
    tutorialSpotlight_->fnAddHint("tuto_drag", qm::Vec2(0.5f, 0),
                                  qm::Vec2(hole.midX(), hole.maxY() + kHintAbove));
    tutorialSpotlight_->fnSetDrawOrder(kSpotlightDrawOrder);
    addChild(tutorialSpotlight_.get());

    tutorialHand_ = GameTutorialSpotlight::fnCreateHand();
    // Without a hand or a tile node the spotlight and its hint stay, only the gesture is missing.
    if (!tutorialHand_ || !first->tileNode || !second->tileNode) {
        return;
    }
    // The hand slides from the second tile to the first in 1 s, jumps back and repeats until
    // fnTutorialSetting removes it.
    const qm::Vec2 start = second->tileNode->getPosition();
    tutorialHand_->setAnchorPoint(qm::Vec2(0, 1));
    tutorialHand_->setPosition(start);
    // The hand and the spotlight have different parents, so a draw order of 2 against 1 is what
    // keeps the hand in front.
    tutorialHand_->setGlobalZOrder(kHandDrawOrder);
    tutorialHand_->runAction(
        qm::RepeatForever::create(
            qm::Sequence::create({qm::MoveTo::create(kHandSlideTime, first->tileNode->getPosition()).get(),
                                  qm::Place::create(start).get()})
                .get())
            .get());
    frameNode_->addChild(tutorialHand_.get());
}
