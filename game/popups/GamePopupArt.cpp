/*
 * Builds small pieces for popups and fits labels to a width. The functions share no state. What
 * they create comes back without a parent, for the caller to place and add, except the row
 * background, which is added to its row at once. A piece that could not be made comes back null,
 * so callers check before using it.
 */
#include "game/popups/GamePopupArt.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameSpineManager.h"

namespace {

constexpr float kLightScale = 1.5f;
constexpr float kLightTurnSeconds = 10.0f;

}  // namespace

qm::RefPtr<qm::Sprite> GamePopupArt::fnCreateTurningLight() {
    qm::RefPtr<qm::Sprite> light =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("popup_light.png", false);
    if (!light) {
        return light;
    }
    light->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    light->setScale(kLightScale);
    // RotateTo with no duration sets the angle back to 0 after each turn; otherwise it would grow
    // by 360 every 10 s.
    const qm::RefPtr<qm::Sequence> turn = qm::Sequence::create(
        {qm::RotateBy::create(kLightTurnSeconds, 360).get(), qm::RotateTo::create(0, 0).get()});
    light->runAction(qm::RepeatForever::create(turn.get()).get());
    return light;
}

qm::RefPtr<qm::SkeletonAnimation> GamePopupArt::fnCreatePetSpine(const tagPETDATA* pet) {
    if (pet == nullptr) {
        return nullptr;
    }
    qm::RefPtr<qm::SkeletonAnimation> spine = GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
        pet->skeletonName + ".json", pet->skeletonName + ".atlas", 1.0f, false);
    if (spine) {
        spine->setAnimation(0, "action", true);
    }
    return spine;
}

// Sets no position and no width limit; callers place the label and may shrink it with fnFitWidth.
qm::RefPtr<qm::Label> GamePopupArt::fnCreateText(const std::string& text, float size,
                                                 qm::TextHAlignment alignment, qm::Color4B colour) {
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        text, "", size, qm::Size(), alignment, qm::TextVAlignment::CENTER, false);
    if (label) {
        label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        label->setTextColor(colour);
    }
    return label;
}

// Measures the unscaled content size, so repeated calls do not shrink the label further. A label
// 400 wide in a width of 300 gets scale 0.75. Any scale set before is overwritten.
void GamePopupArt::fnFitWidth(qm::Label* label, float width) {
    const float labelWidth = label->getContentSize().width;
    label->setScale(labelWidth > width ? width / labelWidth : 1.0f);
}

// On a body 600 wide the text may take 540, which leaves 30 on each side when it is centred.
void GamePopupArt::fnFitBodyWidth(qm::Label* label, float bodyWidth) {
    constexpr float kTextShare = 0.9f;
    fnFitWidth(label, kTextShare * bodyWidth);
}

std::string GamePopupArt::fnText(int index) {
    return GameData::getShareGameData()->fnFindLanguageByIndex(index);
}

// A row whose picture is missing simply stays without a card.
void GamePopupArt::fnAddRowBackground(qm::Node* row) {
    if (qm::RefPtr<qm::Sprite> background =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("popup_blank.png", false)) {
        background->setAnchorPoint(qm::Vec2(0, 0));
        background->setPosition(qm::Vec2(0, 0));
        row->addChild(background.get());
    }
}
