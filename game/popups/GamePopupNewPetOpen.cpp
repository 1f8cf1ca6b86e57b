/*
 * Shows a pet on a popup body and, when the popup is closed, hands the pet and its screen position
 * to the HUD for the next effect. The constructor builds the frame and the check button; fnInit
 * fills the body and can run again, because each node it adds is recorded in content_ and removed
 * at the start of the next run. CBCloseBtn ends the popup once the tutorial allows it and the
 * popup is on top.
 */
#include "game/popups/GamePopupNewPetOpen.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameSound.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kTitleText = 426;
constexpr int kNumberText = 428;
constexpr qm::Size kBodySize{595, 791};
constexpr int kRaisedPet = 28;
constexpr float kRaise = 50.0f;
constexpr int kSoundVolume = 100;

}  // namespace

qm::RefPtr<GamePopupNewPetOpen> GamePopupNewPetOpen::create() {
    return qm::make<GamePopupNewPetOpen>();
}

GamePopupNewPetOpen::GamePopupNewPetOpen() {
    fnCreateCurtain();
    fnCreatePopupBG(GamePopupArt::fnText(kTitleText), kBodySize, qm::Color3B{255, 255, 255}, 109,
                    qm::Color3B{42, 180, 93});
    fnOneBtnBGCreate("button_check.png");
}

void GamePopupNewPetOpen::fnRemoveContent() {
    for (const qm::RefPtr<qm::Node>& node : content_) {
        node->removeFromParentAndCleanup(true);
    }
    content_.clear();
}

// Takes null, so results of the create functions can be passed straight in. The body and content_
// both hold the node afterwards, which keeps it alive once the caller's temporary reference ends
// with the statement.
void GamePopupNewPetOpen::fnAddContent(qm::Node* node, qm::Vec2 position, int zOrder) {
    if (node == nullptr) {
        return;
    }
    node->setPosition(position);
    getBody()->addChild(node, zOrder);
    content_.emplace_back(node);
}

void GamePopupNewPetOpen::fnInit(tagPETDATA* pet) {
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/new", kSoundVolume);
    fnRemoveContent();
    if (qm::Button* close = getCloseBtn()) {
        close->setVisible(false);
    }
    // The handler is bound before the checks below, so the popup can be closed even when there is
    // no pet to show.
    if (qm::Button* ok = getOKBtn()) {
        ok->addTouchEventListener(
            [this](qm::Ref* sender, qm::TouchEventType type) { CBCloseBtn(sender, type); });
    }
    if (pet == nullptr || getBody() == nullptr) {
        return;
    }
    pet_ = pet;
    const qm::Size size = getBody()->getContentSize();
    if (qm::RefPtr<qm::SkeletonAnimation> spine = GamePopupArt::fnCreatePetSpine(pet)) {
        const float height = GameSpineManager::fnSpineSize(spine.get()).size.height;
        // The animation stands half its height below the light's centre. On a body 791 high the
        // light is at about 490, so an animation 200 high goes to about 390, and pet number 28
        // goes 50 higher.
        const float raise = pet->number == kRaisedPet ? kRaise : 0.0f;
        spine->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        fnAddContent(spine.get(), qm::Vec2(size.width / 2, 0.62f * size.height - height / 2 + raise), 2);
        // The position is relative to the body, so the body converts it. It is kept now for the
        // HUD effect that starts after closing; without an animation the earlier value stays.
        petWorldPosition_ = getBody()->convertToWorldSpace(spine->getPosition());
    }
    // Added after the animation but with a lower z-order, 1 against 2, so the light turns behind
    // the pet.
    fnAddContent(GamePopupArt::fnCreateTurningLight().get(), qm::Vec2(size.width / 2, 0.62f * size.height),
                 1);
    const qm::Color4B dark{91, 91, 91, 255};
    fnAddContent(
        GamePopupArt::fnCreateText(GamePopupArt::fnText(pet->nameText), 50, qm::TextHAlignment::CENTER, dark)
            .get(),
        qm::Vec2(size.width / 2, 0.43f * size.height), 3);
    const std::string number = GameData::fnFillText(GamePopupArt::fnText(kNumberText), "%d",
                                                    qm::format("%d", static_cast<int>(pet->number)));
    fnAddContent(
        GamePopupArt::fnCreateText(number, 40, qm::TextHAlignment::CENTER, qm::Color4B{129, 129, 129, 255})
            .get(),
        qm::Vec2(size.width / 2, 0.36f * size.height), 4);
    fnAddContent(GamePopupArt::fnCreateText(GamePopupArt::fnText(pet->descriptionText), 40,
                                            qm::TextHAlignment::CENTER, dark)
                     .get(),
                 qm::Vec2(size.width / 2, 0.27f * size.height), 0);
}

// Closing can drop the last other references to the popup and the button, while pet_,
// petWorldPosition_ and the button are still used afterwards; the two local references hold them
// until the handler returns.
void GamePopupNewPetOpen::CBCloseBtn(qm::Ref* sender, qm::TouchEventType type) {
    auto* button = dynamic_cast<qm::Button*>(sender);
    const qm::RefPtr<qm::Button> keepButton(button);
    const qm::RefPtr<GamePopupBase> keepPopup(this);
    if (type == qm::TouchEventType::ENDED) {
        GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
        // The tutorial lets this popup close at the step that introduces new pets.
        const bool allowed = tutorial->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) ||
                             tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_14);
        if (!allowed || !fnIsOnTop()) {
            return;
        }
        GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kSoundVolume);
        // The popup closes first and the HUD effect starts after it, from the position saved in
        // fnInit.
        fnCloseSelf();
        GameUIMgr::getShareGameUIMgr()->fnNewPetAction(pet_, petWorldPosition_);
    }
    // By now the button may have left the scene, so the press feedback runs only while it is still
    // running.
    if (button != nullptr && button->isRunning()) {
        GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(button, type, false, nullptr);
    }
}
