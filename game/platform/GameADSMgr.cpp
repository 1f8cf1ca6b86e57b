#include "game/platform/GameADSMgr.h"

#include <memory>

#include "game/platform/GameNativeBridge.h"
#include "game/tables/GameData.h"

namespace {

constexpr int kGrantFrames = 5;

std::unique_ptr<GameADSMgr>& instance() {
    static std::unique_ptr<GameADSMgr> shared;
    return shared;
}

// The "reward_check" analytics value of a granted bonus; null for popups that report none.
const char* rewardCheckValue(ePOPUP_NUMBER number) {
    switch (number) {
        case POPUP_ANIMAL_SHOP:
            return "5";
        case POPUP_ANIMAL_UPGRADE:
            return "2";
        case POPUP_ADD_FIELD:
            return "1";
        case POPUP_WELCOME:
            return "6";
        default:
            return nullptr;
    }
}

}  // namespace

GameADSMgr* GameADSMgr::getShareGameADSMgr() {
    if (!instance()) {
        instance() = std::make_unique<GameADSMgr>();
    }
    return instance().get();
}

void GameADSMgr::destroyShareGameADSMgr() {
    instance().reset();
}

bool GameADSMgr::fnWatchRewardADS(ePOPUP_NUMBER number, bool) {
    if (number == POPUP_NONE) {
        return false;
    }
    const ePOPUP_NUMBER replaced = PopupNumber_;
    PopupNumber_ = number;
    // The replaced popup's own hide step spared it for its grant, which will not come now.
    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    if (replaced != POPUP_NONE && replaced != number && !popups->fnIsOnStack(replaced)) {
        popups->fnReleasePopup(replaced, true, false);
    }
    grantCountDown_ = kGrantFrames;
    return true;
}

void GameADSMgr::fnTick(float /*dt*/) {
    if (grantCountDown_ >= 2) {
        --grantCountDown_;
    } else if (grantCountDown_ == 1) {
        fnGrant(PopupNumber_);
    }
}

void GameADSMgr::fnGrant(ePOPUP_NUMBER number) {
    if (const char* value = rewardCheckValue(number)) {
        GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog("Reward_check",
                                                                                "reward_check", value);
    }
    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    popups->fnCompleteWatchRewardADS(number);
    // The upgrade popup stays open after its bonus; the player closes it.
    if (number != POPUP_ANIMAL_UPGRADE) {
        popups->fnReleasePopup(number, true, false);
    }
    grantCountDown_ = 0;
    PopupNumber_ = POPUP_NONE;
    GameData::getShareGameData()->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_BONUS, 1);
}
