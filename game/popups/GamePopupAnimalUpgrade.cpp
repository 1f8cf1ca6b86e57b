/*
 * Shows a pet on a popup and, once a reward is granted, swaps it in place for the pet two numbers
 * higher. fnInit builds both pets on the same spot, the better one hidden. From there a press on
 * the close button completes the box with the pet as drawn, while a grant plays the swap and ends
 * in fnActionEnd. The endings meet in fnCompleteBox. granted_ tells it which pet to reveal, and
 * boxCompleted_ keeps the endings after a grant from completing the box twice.
 */
#include "game/popups/GamePopupAnimalUpgrade.h"

#include <algorithm>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/draw/Animate.h"
#include "engine/draw/Animation.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteFrame.h"
#include "engine/draw/TextureCache.h"
#include "game/core/GameBase.h"
#include "game/platform/GameADSMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// Indexes into the language table, read through fnFindLanguageByIndex.
constexpr int kTitleText = 431;
constexpr int kNumberText = 428;
constexpr int kOfferText = 432;
constexpr int kResultText = 433;
// The distance in pet numbers from the drawn pet to the offered one: pet 5 comes with an offer of
// pet 7.
constexpr int kUpgradeStep = 2;
// The pets stand above the turning light at 1 and below the star burst at 5.
constexpr int kPetZOrder = 2;
constexpr int kLightZOrder = 1;
constexpr int kStarZOrder = 5;
// 30 frames of 0.05 s make a burst of 1.5 s, which is also kEndDelay, so the popup closes as the
// burst runs out. Change the three together.
constexpr int kStarFrames = 30;
constexpr float kStarFrameTime = 0.05f;
constexpr float kEndDelay = 1.5f;
constexpr qm::Color4B kNameColour{91, 91, 91, 255};
constexpr qm::Color4B kNumberColour{129, 129, 129, 255};

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

// Collects frames 0 to 29 from single pictures. One that cannot be loaded is left out, which
// shortens the burst by 0.05 s instead of stopping it.
qm::RefPtr<qm::Animation> starBurst() {
    qm::RefPtr<qm::Animation> animation = qm::Animation::create();
    const GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    for (int i = 0; i < kStarFrames; ++i) {
        const std::string path = images->fnTransformToFitTheTheme(
            qm::format("popup/StarEffectAnimation/StarEffectAnimation_%d.png", i));
        if (qm::Texture2D* texture = qm::TextureCache::shared().addImage(path)) {
            animation->addSpriteFrame(
                qm::SpriteFrame::create(texture, qm::Rect(qm::Vec2(0, 0), texture->getContentSize())).get());
        }
    }
    animation->setDelayPerUnit(kStarFrameTime);
    animation->setRestoreOriginalFrame(true);
    return animation;
}

}  // namespace

// The elements that were really made, so callers can loop without null checks. The pointers are
// borrowed from the view's references.
std::vector<qm::Node*> GamePopupAnimalUpgrade::PetView::nodes() const {
    std::vector<qm::Node*> shown;
    // The casts give the three pointers one common type, without which the braced list would not
    // compile.
    for (qm::Node* node : {static_cast<qm::Node*>(animation.get()), static_cast<qm::Node*>(name.get()),
                           static_cast<qm::Node*>(number.get())}) {
        if (node != nullptr) {
            shown.push_back(node);
        }
    }
    return shown;
}

// The ribbon frame has to come before the button, since fnOneBtnBGCreate returns without a button
// while there is no body.
GamePopupAnimalUpgrade::GamePopupAnimalUpgrade() {
    fnCreateCurtain();
    fnCreatePopupRibonBG(GameData::getShareGameData()->fnFindLanguageByIndex(kTitleText), qm::Size(593, 791),
                         true, qm::Color3B{255, 255, 255});
    fnOneBtnBGCreate("button_ads.png");
}

// Can run again on the same popup. The buttons are bound before the pet is checked, so a null pet
// still leaves them working and keeps the tile and content of an earlier call.
void GamePopupAnimalUpgrade::fnInit(tagPETDATA* pet, qm::Vec2 position) {
    if (qm::Button* close = getCloseBtn()) {
        close->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBCloseBtn(s, t); });
    }
    if (qm::Button* offer = getOKBtn()) {
        offer->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBUpgradeBtn(s, t); });
    }
    if (pet == nullptr) {
        return;
    }
    fnClearContent();
    tilePosition_ = position;
    qm::Scale9Sprite* body = getBody();
    if (body == nullptr) {
        return;
    }
    const qm::Size size = body->getContentSize();
    // The highest pets have no row two above: the offer then ends as a decline, without the
    // upgraded pet's elements.
    const tagPETDATA* better = GameData::getShareGameData()->fnFindPetDataAtIndex(
        static_cast<ePET_NUMBER>(pet->number + kUpgradeStep));
    hasUpgrade_ = better != nullptr;
    if (better != nullptr) {
        upgraded_ = fnCreatePetView(better, false);
    }
    fnCreateLight();
    current_ = fnCreatePetView(pet, true);
    GameData* data = GameData::getShareGameData();
    offerLabel_ = fnCreateText(data->fnFindLanguageByIndex(kOfferText), 32, kNameColour,
                               qm::Vec2(size.width / 2, 0.27f * size.height));
    resultLabel_ = fnCreateText(data->fnFindLanguageByIndex(kResultText), 32, kNameColour,
                                qm::Vec2(size.width / 2, 0.2f * size.height));
    // Takes the place of the offer text when the grant arrives.
    if (resultLabel_) {
        resultLabel_->setVisible(false);
    }
}

// Works on this class's own content_, which is separate from the list the base class keeps. The
// frame and its buttons are not in it and stay.
void GamePopupAnimalUpgrade::fnClearContent() {
    for (const qm::RefPtr<qm::Node>& node : content_) {
        node->removeFromParentAndCleanup(true);
    }
    content_.clear();
    // The views and labels hold references of their own. Left set, they would keep the detached
    // nodes alive and the getters would still hand them out.
    current_ = PetView{};
    upgraded_ = PetView{};
    offerLabel_ = nullptr;
    resultLabel_ = nullptr;
}

// Needs a body; fnInit and fnPlayStarBurst check for one before they get here. What is added this
// way goes with the next fnClearContent.
void GamePopupAnimalUpgrade::fnAddContent(qm::Node* node, int zOrder) {
    getBody()->addChild(node, zOrder);
    content_.emplace_back(node);
}

// Centres the text on `at`, in the body's coordinates. Returns null, with nothing added, if the
// label could not be made.
qm::RefPtr<qm::Label> GamePopupAnimalUpgrade::fnCreateText(const std::string& text, float size,
                                                           qm::Color4B colour, qm::Vec2 at) {
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        text, "", size, qm::Size(), qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    if (label) {
        label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        label->setPosition(at);
        label->setTextColor(colour);
        fnAddContent(label.get(), kPetZOrder);
    }
    return label;
}

// Needs a pet and a body. Both pets get the same places, so the swap only has to fade one out and
// the other in. Without a skeleton the view still has its texts.
GamePopupAnimalUpgrade::PetView GamePopupAnimalUpgrade::fnCreatePetView(const tagPETDATA* pet, bool visible) {
    const qm::Size size = getBody()->getContentSize();
    PetView view;
    view.animation = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
        pet->skeletonName + ".json", pet->skeletonName + ".atlas", 1.0f, false);
    if (view.animation) {
        const float height = GameSpineManager::fnSpineSize(view.animation.get()).size.height;
        view.animation->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        // Half the skeleton's height is taken off so that a figure standing on its origin is
        // centred at 0.68 of the body, the middle of the light. On a body 791 high that is about
        // 538, so a figure 200 high is placed at about 438.
        view.animation->setPosition(qm::Vec2(size.width / 2, 0.68f * size.height - height / 2));
        view.animation->setAnimation(0, "action", true);
        fnAddContent(view.animation.get(), kPetZOrder);
    }
    GameData* data = GameData::getShareGameData();
    view.name = fnCreateText(data->fnFindLanguageByIndex(pet->nameText), 50, kNameColour,
                             qm::Vec2(size.width / 2, 0.47f * size.height));
    // The enum's own value is the number printed in place of "%d".
    view.number = fnCreateText(GameData::fnFillText(data->fnFindLanguageByIndex(kNumberText), "%d",
                                                    std::to_string(static_cast<int>(pet->number))),
                               40, kNumberColour, qm::Vec2(size.width / 2, 0.4f * size.height));
    for (qm::Node* node : view.nodes()) {
        node->setVisible(visible);
    }
    return view;
}

// Decoration only: if the picture is missing, the popup goes on without it.
void GamePopupAnimalUpgrade::fnCreateLight() {
    qm::RefPtr<qm::Sprite> light = GamePopupArt::fnCreateTurningLight();
    if (!light) {
        return;
    }
    const qm::Size size = getBody()->getContentSize();
    light->setPosition(qm::Vec2(size.width / 2, 0.68f * size.height));
    fnAddContent(light.get(), kLightZOrder);
}

void GamePopupAnimalUpgrade::CBCloseBtn(qm::Ref* sender, qm::TouchEventType type) {
    // fnButtonEvent would refuse a press during the tutorial too, but would still animate the
    // button for the other touch events. Leaving here keeps the button still.
    if (animating_ || !tutorialFinished()) {
        return;
    }
    // animating_ is set wherever granted_ is, so at this point nothing has been granted and the
    // box completes with the drawn pet. fnButtonEvent holds a reference to the popup, so its
    // members can still be read after fnCloseSelf.
    fnButtonEvent(sender, type, [this] {
        fnCloseSelf();
        fnCompleteBox();
    });
}

void GamePopupAnimalUpgrade::CBUpgradeBtn(qm::Ref* sender, qm::TouchEventType type) {
    if (animating_) {
        return;
    }
    // The request to the ad manager is made inside this call, so the manager's popup number is
    // compared after it.
    fnRewardButtonEvent(sender, type);
    // A close before the grant would reveal the pet and then upgrade whatever stands on the tile
    // later, so the popup goes inert from the accepted press on.
    if (type == qm::TouchEventType::ENDED &&
        GameADSMgr::getShareGameADSMgr()->getPopupNumber() == POPUP_ANIMAL_UPGRADE) {
        animating_ = true;
    }
}

// Plays once over both pets. The first picture is needed to make the sprite at all; without it or
// without a body the swap runs with no burst.
void GamePopupAnimalUpgrade::fnPlayStarBurst() {
    qm::RefPtr<qm::Sprite> star = GameImageMgr::getShareGameImageMgr()->fnCreateImg(
        "popup/StarEffectAnimation/StarEffectAnimation_0.png", false, false, false, false);
    if (!star || getBody() == nullptr) {
        return;
    }
    const qm::Size size = getBody()->getContentSize();
    star->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    star->setPosition(qm::Vec2(size.width / 2, 0.6f * size.height));
    star->setScale(3.0f);
    fnAddContent(star.get(), kStarZOrder);
    star->runAction(qm::Animate::create(starBurst().get()).get());
}

// Swaps the pets on one time line: the drawn pet is gone after 0.14 s, the better one appears at
// 0.3 s and is full size at 0.64 s, and fnActionEnd follows at 1.5 s. The flags are set first
// because fnCompleteBox and setVisible read granted_.
void GamePopupAnimalUpgrade::fnCompleteWatchRewardADS() {
    animating_ = true;
    granted_ = true;
    if (getCloseAction()) {
        // Hidden while its grant was pending, the popup has no end to wait for: the tile gets its pet
        // now and the popup goes, as the other popups do at their grant.
        boxCompleted_ = true;
        // Reads this popup's members, so it comes before the release.
        fnCompleteBox();
        GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(POPUP_ANIMAL_UPGRADE, true, false);
        return;
    }
    if (qm::Button* offer = getOKBtn()) {
        offer->setVisible(false);
    }
    if (offerLabel_) {
        offerLabel_->setVisible(false);
    }
    if (resultLabel_) {
        resultLabel_->setVisible(true);
    }
    fnPlayStarBurst();
    // The fade and the shrink run side by side and Hide waits for the longer one, 0.14 s.
    for (qm::Node* node : current_.nodes()) {
        node->runAction(qm::Sequence::create({
                                                 qm::Spawn::create({qm::FadeOut::create(0.1f).get(),
                                                                    qm::ScaleTo::create(0.14f, 0.5f).get()})
                                                     .get(),
                                                 qm::Hide::create().get(),
                                             })
                            .get());
    }
    // fnCreatePetView left these nodes invisible, so Show is needed. Scale and opacity go to 0
    // beforehand, or the pet would flash up at full size when shown.
    for (qm::Node* node : upgraded_.nodes()) {
        node->setScale(0);
        node->setOpacity(0);
        node->runAction(qm::Sequence::create({
                                                 qm::DelayTime::create(0.3f).get(),
                                                 qm::Show::create().get(),
                                                 qm::Spawn::create({qm::FadeIn::create(0.34f).get(),
                                                                    qm::ScaleTo::create(0.34f, 1.0f).get()})
                                                     .get(),
                                             })
                            .get());
    }
    // Runs on the popup itself, so the end comes even if a skeleton or label is missing.
    runAction(qm::Sequence::create({
                                       qm::DelayTime::create(kEndDelay).get(),
                                       qm::CallFunc::create([this] { fnActionEnd(); }).get(),
                                   })
                  .get());
}

// Ends the swap: closes or releases the popup and completes the box, unless a hide has already
// done so.
void GamePopupAnimalUpgrade::fnActionEnd() {
    if (boxCompleted_) {
        // Hidden during the upgrade: the tile has its pet and the popup's own hide releases it.
        return;
    }
    // Set before the close: if closing hides the popup, setVisible finds the box already taken
    // care of and the call at the end stays the only one.
    boxCompleted_ = true;
    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    const std::vector<int>& stack = popups->getPopupStack();
    if (std::find(stack.begin(), stack.end(), POPUP_ANIMAL_UPGRADE) != stack.end()) {
        popups->fnClosePopup(POPUP_ANIMAL_UPGRADE);
    } else {
        // Taken off the stack while its grant was pending: nothing else will free the slot.
        popups->fnReleasePopup(POPUP_ANIMAL_UPGRADE, false, false);
    }
    fnCompleteBox();
}

// Steps in between the grant and fnActionEnd. Before a grant, completing the box is left to the
// close button, and a close already running when the grant arrives is handled in
// fnCompleteWatchRewardADS.
void GamePopupAnimalUpgrade::setVisible(bool visible) {
    if (!visible && granted_ && !boxCompleted_ && !getCloseAction()) {
        boxCompleted_ = true;
        fnCompleteBox();
    }
    GamePopupBase::setVisible(visible);
}

// Passes true only if there is a better pet and the reward was granted, so a grant for one of the
// highest pets still reveals the drawn pet. It does not look at boxCompleted_: callers after a
// grant set that flag first.
void GamePopupAnimalUpgrade::fnCompleteBox() {
    GameBase::getShareGameBase()->fnUpgradePet(tilePosition_, 0, hasUpgrade_ && granted_);
}
