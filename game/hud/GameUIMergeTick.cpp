/*
 * Brings the HUD up to date through fnTick, which polls the game's state frame by frame. Most
 * setters are reached through a comparison, so unchanged values are not written again. The pet
 * arrival timer runs here: arrivalElapsed_ grows by dt and by taps on the tube, during the
 * tutorial by taps alone, and outside the tutorial a full gauge passes the pet to the board and
 * draws the next arrival.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// The chance in percent that the next arrival is the special gift box, without and with the
// better-gift-box buff.
constexpr int kGiftBoxChance = 10;
constexpr int kBetterGiftBoxChance = 60;

void setVisibleIfChanged(qm::Node* node, bool visible) {
    if (node != nullptr && node->isVisible() != visible) {
        node->setVisible(visible);
    }
}

void setPercentIfChanged(qm::ProgressTimer* gauge, float percent) {
    if (gauge != nullptr && gauge->getPercentage() != percent) {
        gauge->setPercentage(percent);
    }
}

}  // namespace

void GameUIMerge::fnTick(float dt) {
    GameBase* root = GameBase::getShareGameBase();
    setVisibleIfChanged(encyclopediaDot_.get(), root->getEncyclopediaNewOpen());
    fnRandomBuffBallonShowCheck();
    fnButtonLocks();
    fnBuffIconTick();
    fnCoinsOverPopups();
    fnArrivalTick(dt);
    fnCoinCounterRefresh();
    fnIncomeLabelRefresh();
    fnBuffGlowStart(autoMergeBlink_, autoMergeGlow_.get());
    fnBuffGlowStart(doubleCoinBlink_, doubleCoinGlow_.get());
    // fnUpgradeLevelText sets the flag when another popup is in the way. Several levels gained
    // meanwhile lead to one popup, which shows the newest levelRow_.
    if (pendingLevelUp_ && levelRow_ != nullptr && !fnPopupOpen()) {
        pendingLevelUp_ = false;
        GamePopupMgr::getShareGamePopupMgr()->fnGamePopupLevelUp(levelRow_);
    }
}

void GameUIMerge::fnSetEnabled(qm::Widget* widget, bool enabled) {
    if (widget != nullptr && widget->isEnabled() != enabled) {
        widget->setEnabled(enabled);
    }
}

void GameUIMerge::fnButtonLocks() {
    if (!tubeButton_ || !petShopButton_) {
        return;
    }
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    // Until the tutorial is finished these buttons stay locked, except the tube at step 4 and the
    // shop at step 8. The locks are worked out anew on each tick, so a change made elsewhere does
    // not last.
    bool tube = false;
    bool shop = false;
    bool listed = false;
    if (fnTutorialFinished()) {
        tube = shop = listed = true;
    } else if (tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_4)) {
        tube = true;
    } else if (tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_8)) {
        shop = true;
    }
    fnSetEnabled(tubeButton_.get(), tube);
    fnSetEnabled(petShopButton_.get(), shop);
    for (const qm::RefPtr<qm::Button>& button : tutorialLockList_) {
        fnSetEnabled(button.get(), listed);
    }
}

void GameUIMerge::fnCoinsOverPopups() {
    const std::vector<int>& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
    // The popup on top decides: a shop covered by another popup does not lift the coins. The empty
    // test must come first, since back() on an empty vector is undefined.
    const bool over = !stack.empty() && (stack.back() == POPUP_ANIMAL_SHOP || stack.back() == POPUP_MISSION);
    if (over == coinsOverPopups_) {
        return;
    }
    coinsOverPopups_ = over;
    for (qm::Node* node :
         {static_cast<qm::Node*>(coinCounter_.get()), static_cast<qm::Node*>(coinPlate_.get()),
          static_cast<qm::Node*>(coinIcon_.get())}) {
        if (node != nullptr) {
            node->setGlobalZOrder(over ? 1.0f : 0.0f);
        }
    }
}

void GameUIMerge::fnShowCountdown(int seconds) {
    if (countdownLabel_ && seconds != countdownShown_) {
        countdownShown_ = seconds;
        countdownLabel_->setString(qm::format("%d", seconds));
    }
    // Needed even when the number is unchanged, because the full-board branch of fnArrivalTick
    // hides the bubble.
    setVisibleIfChanged(countdownBubble_.get(), true);
}

void GameUIMerge::fnArrivalTick(float dt) {
    if (arrivalPetRow_ == nullptr) {
        arrivalElapsed_ = 0.0f;
        return;
    }
    GameBase* root = GameBase::getShareGameBase();
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    // A period of 0 or less in the table would divide by zero: every period is at least 1 s.
    int period = std::max(1, arrivalPetRow_->arrivalPeriod);
    if (!fnTutorialFinished()) {
        // No dt is added in the tutorial; CBShortenTime adds 1 s per tap. With a period of 5, two
        // taps give 40 percent and a countdown of 4. Before the first tap the + 1 would give 6,
        // which the clamp cuts to 5.
        const float percent = std::floor(arrivalElapsed_ / static_cast<float>(period) * 100.0f);
        setPercentIfChanged(petGauge_.get(), percent);
        const int left = static_cast<int>(static_cast<float>(period) - arrivalElapsed_) + 1;
        fnShowCountdown(std::clamp(left, 0, period));
        if (percent >= 100.0f) {
            if (tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_4)) {
                tutorial->fnTutorialSetting(TUTORIAL_STEP_5);
            }
            arrivalElapsed_ = 0.0f;
        }
        return;
    }
    // A full board freezes the timer: the elapsed time is kept and runs on once there is room
    // again.
    if (root->getFullSlotCheck()) {
        setPercentIfChanged(petGauge_.get(), 100.0f);
        setVisibleIfChanged(countdownBubble_.get(), false);
        setVisibleIfChanged(petPicture_.get(), false);
        setVisibleIfChanged(petSkeleton_.get(), true);
        return;
    }
    if (root->getAutoCreateTimeDecease() > 0.0f) {
        // The elapsed time is not rescaled: 3 s into a period of 5 is 60 percent, but 150 percent
        // of the halved 2 s, so the pet arrives at once. A period of 1 would halve to 0 and is
        // raised back to 1.
        period = std::max(1, period / 2);
    }
    arrivalElapsed_ += dt;
    const float percent = std::floor(arrivalElapsed_ / static_cast<float>(period) * 100.0f);
    setPercentIfChanged(petGauge_.get(), percent);
    const int left = static_cast<int>(static_cast<float>(period) - arrivalElapsed_);
    fnShowCountdown(left < 0 ? 0 : left + 1);
    if (percent >= 100.0f) {
        if (root->fnAddPet(arrivalPetRow_)) {
            GameData::getShareGameData()->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ARRIVAL,
                                                                             1);
        }
        // The timer restarts and a new arrival is drawn even when fnAddPet returns false; just the
        // mission count depends on its result.
        arrivalElapsed_ = 0.0f;
        fnAnimalGageCreate(fnNextArrival());
    }
    setVisibleIfChanged(petSkeleton_.get(), false);
    setVisibleIfChanged(petPicture_.get(), true);
}

ePET_NUMBER GameUIMerge::fnNextArrival() const {
    const int draw = GameMath::fnRandom(1, 100);
    const int chance = GameBase::getShareGameBase()->getGiftBoxPersentageUpgrade() > 0.0f
                           ? kBetterGiftBoxChance
                           : kGiftBoxChance;
    const tagPETDATA* highest = GameData::getShareGameData()->fnMaximumOpenPetData();
    // A draw of 10 wins the box and 11 does not; with the buff the limit is 60. A winning draw
    // still falls through to the usual pet number if no row is found or its boxRewards is empty.
    if (draw <= chance && highest != nullptr && !highest->boxRewards.empty()) {
        return PET_NUMBER_SPECIAL_BOX;
    }
    return GameUserData::getShareGameUserData()->getPetNumber();
}
