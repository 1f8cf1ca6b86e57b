/*
 * Builds one daily mission row, refreshes it and pays its reward when the button is pressed.
 * fnInit stores the popup, the mission and the base amount before it calls the builders, because
 * they read these members. The row keeps a pointer to the mission, not a copy, so each refresh
 * shows the count and rewarded state as they stand then. A press arrives through the listener set
 * in the base row and ends in fnReward, which pays through GameData and then has the popup refresh
 * its daily rows.
 */
#include "game/popups/GamePopupMissionDailyMission.h"

#include <algorithm>

#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameSound.h"

namespace {

constexpr int kRewardText = 474;
constexpr float kIconBox = 90.0f;
constexpr float kTitleWidth = 153.0f;
constexpr int kSoundVolume = 100;

}  // namespace

qm::RefPtr<GamePopupMissionDailyMission> GamePopupMissionDailyMission::create() {
    return qm::make<GamePopupMissionDailyMission>();
}

bool GamePopupMissionDailyMission::fnInit(GamePopupMission* popup, qm::ListView* list,
                                          tagDAILYMISSION* mission, const std::string& base) {
    if (popup == nullptr || list == nullptr || mission == nullptr) {
        return false;
    }
    popup_ = popup;
    mission_ = mission;
    base_ = base;
    // A bonus mission gets its count set to its condition, in the caller's own struct, so the
    // gauge built below starts full.
    if (mission->kind == DAILY_MISSION_KIND_BONUS) {
        mission->count = mission->condition;
    }
    GamePopupArt::fnAddRowBackground(this);
    fnCreateIcon();
    fnCreateRewardBtn(this, mission->rewarded);
    // Title and coins become children of the button, so the button has to exist first; a rewarded
    // mission keeps the bare, disabled one.
    if (!mission->rewarded) {
        fnCreateRewardTitle(kRewardText);
        fnCreateCoinReward(mission->coinMultiplier);
        if (rewardBtn_) {
            rewardBtn_->setEnabled(mission->fnIsComplete());
        }
    }
    fnCreateTitle(this, mission->titleText, qm::Vec2(158, 103), kTitleWidth);
    fnCreateGauge(this, qm::Vec2(166, 40), mission->count, mission->condition);
    list->pushBackCustomItem(this);
    return true;
}

void GamePopupMissionDailyMission::fnCreateIcon() {
    qm::RefPtr<qm::Sprite> icon =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(mission_->iconName, false);
    if (!icon) {
        return;
    }
    const qm::Size size = icon->getContentSize();
    icon->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    icon->setPosition(qm::Vec2(78, 78));
    // The longer side ends at 90: a 180 x 120 icon gets min(0.5, 0.75) = 0.5 and shows as 90 x 60.
    // An empty size would divide by zero.
    if (size.width > 0 && size.height > 0) {
        icon->setScale(std::min(kIconBox / size.width, kIconBox / size.height));
    }
    addChild(icon.get());
}

void GamePopupMissionDailyMission::fnUpdate() {
    if (mission_ == nullptr) {
        return;
    }
    fnUpdateProgress(mission_->count, mission_->condition);
    // The finished look needs another disabled picture, so the button is replaced, and its title
    // and coins go with it.
    if (mission_->rewarded) {
        fnCreateRewardBtn(this, true);
    } else if (rewardBtn_) {
        rewardBtn_->setEnabled(mission_->fnIsComplete());
    }
}

void GamePopupMissionDailyMission::fnReward() {
    GameSound* sound = GameSound::getShareGameSound();
    sound->fnPlaySoundEffect("sound/touch2", kSoundVolume);
    // Only a claimable row pays; the payment checks it again.
    if (mission_ == nullptr || !mission_->fnIsClaimable() || !rewardBtn_) {
        return;
    }
    // popup_ is a plain pointer; this reference keeps the popup alive up to the last call on it
    // below.
    const qm::RefPtr<GamePopupMission> popup(popup_);
    // The start point is read before the payment, since the refresh that follows replaces this
    // button.
    GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(
        rewardBtn_->convertToWorldSpace(
            qm::Vec2(rewardBtn_->getContentSize().width / 2, rewardBtn_->getContentSize().height / 2)),
        false);
    sound->fnPlaySoundEffect("sound/reward3", kSoundVolume);
    GameData::getShareGameData()->fnDailyMissionReward(mission_->kind, base_);
    // Rows of the same kind share the reward, so every daily row shows it.
    popup->fnUpdateDailyRows();
    popup->fnShow(MISSION_OPEN_DAILY);
    fnRefreshMissionDot();
}
