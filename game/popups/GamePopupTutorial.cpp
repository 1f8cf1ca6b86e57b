/*
 * Shows one tutorial message as a shore picture with an animated pet on it and a speech bubble
 * above the pet, then moves the tutorial on when a touch ends. Showing and advancing both look up
 * the manager's current step in one small table, so the text on screen and the step that follows
 * come from the same row. At a step outside the table both return without changing anything.
 */
#include "game/popups/GamePopupTutorial.h"

#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr qm::Size kDesignFrame{720, 1280};
constexpr qm::Vec2 kShoreDesignPos{360, 600};
constexpr qm::Vec2 kPetFoot{106, 72};
constexpr float kPetScale = 0.8f;
constexpr float kBubbleAbovePet = 50.0f;
constexpr float kBubbleDelay = 0.3f;

struct tagSTEPMESSAGE {
    eTUTORIAL_NUM step;
    int text;
    float fontSize;
    eTUTORIAL_NUM next;
};

// A step is a message step because it has a row here: adding one needs the text index, the font
// size and the step to go to afterwards.
constexpr tagSTEPMESSAGE kMessages[] = {
    {TUTORIAL_STEP_5, 669, 32, TUTORIAL_STEP_6},
    {TUTORIAL_STEP_7, 670, 34, TUTORIAL_STEP_8},
    {TUTORIAL_STEP_15, 674, 32, TUTORIAL_FINISH},
};

const tagSTEPMESSAGE* currentMessage() {
    const eTUTORIAL_NUM step = GameTutorialMgr::getShareGameTutorialMgr()->getTutorialNum();
    for (const tagSTEPMESSAGE& message : kMessages) {
        if (message.step == step) {
            return &message;
        }
    }
    return nullptr;
}

}  // namespace

void GamePopupTutorial::fnShow() {
    const tagSTEPMESSAGE* message = currentMessage();
    if (message == nullptr) {
        return;
    }
    // A repeated fnShow reuses the curtain that is already there and rebuilds the content above
    // it.
    if (!getCurtain()) {
        fnCreateCurtain();
    }
    fnClearContent();
    shore_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("back_b.png", false);
    if (!shore_) {
        return;
    }
    shore_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    shore_->setPosition(GameMath::fnDisPlaySizeToPos(getContentSize(), kShoreDesignPos, kDesignFrame));
    shore_->setScale(GameMath::fnScreenViewSizeScale());
    fnAddContent(this, shore_.get());

    const tagPETDATA* first = GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC);
    pet_ = first == nullptr ? nullptr
                            : GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
                                  first->skeletonName + ".json", first->skeletonName + ".atlas", 1.0f, false);
    if (!pet_) {
        return;
    }
    pet_->setAnchorPoint(qm::Vec2(0.5f, 0));
    // Foot point and scale are in the shore's own space, as the pet becomes its child: on a shore
    // scaled by 1.5 the pet's 0.8 shows as 1.2.
    pet_->setPosition(kPetFoot);
    pet_->setScale(kPetScale);
    pet_->setAnimation(0, "action", true);
    shore_->addChild(pet_.get());
    // The bubble is placed from the pet's measured height: a height of 100 puts it at y = 150.
    const float petHeight = GameSpineManager::fnSpineSize(pet_.get()).size.height;
    speech_ = GameTutorialSpeech::fnCreate(pet_.get(), "tuto_speak_left.png",
                                           qm::Vec2(0, petHeight + kBubbleAbovePet), message->text,
                                           message->fontSize, kBubbleDelay);
}

void GamePopupTutorial::CBNextTutorialBtn(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (type != qm::TouchEventType::ENDED) {
        return;
    }
    const tagSTEPMESSAGE* message = currentMessage();
    if (message == nullptr) {
        return;
    }
    // Moving on may open or rebuild popups; this one stays alive until the manager's next tick.
    const qm::RefPtr<GamePopupBase> keep(this);
    // The row is constant data, so message stays valid whatever the step change rebuilds.
    GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialSetting(message->next);
    GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(POPUP_TUTORIAL);
}
