/*
 * Draws one achievement as a list row and pays out its running step. fnInit stores the popup and
 * the income figure, has fnUpdate draw the row, and only then adds it to the list. fnUpdate
 * rebuilds the whole picture from the achievement's data, so it also serves after a payment.
 * fnReward pays through GameData, redraws, and then has the popup refresh its tabs and get-all
 * button.
 */
#include "game/popups/GamePopupMissionAchievement.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameSound.h"

namespace {

constexpr int kRewardText = 474;
constexpr int kLevelRewardText = 526;
constexpr int kBasicPetRewardText = 527;
constexpr float kTextSize = 30.0f;
constexpr float kTitleWidth = 138.0f;
constexpr int kSoundVolume = 100;

}  // namespace

qm::RefPtr<GamePopupMissionAchievement> GamePopupMissionAchievement::create() {
    return qm::make<GamePopupMissionAchievement>();
}

// The level kind is tested first, so it keeps its own medal even when finished. For the others, no
// current step means finished and gives gold; otherwise the step index decides, 0 giving common
// and 2 silver. An index of 3 or more has no medal name.
std::string GamePopupMissionAchievement::fnMedalName(const tagACHIEVEMENTDATA& achievement) {
    if (achievement.kind == ACHIEVEMENT_KIND_LEVEL) {
        return "medal_levelup.png";
    }
    if (achievement.fnCurrentStep() == nullptr) {
        return "medal_gold.png";
    }
    switch (achievement.currentStep) {
        case 0:
            return "medal_common.png";
        case 1:
            return "medal_copper.png";
        case 2:
            return "medal_silver.png";
        default:
            return "";
    }
}

bool GamePopupMissionAchievement::fnInit(GamePopupMission* popup, qm::ListView* list,
                                         tagACHIEVEMENTDATA* achievement, const std::string& base) {
    if (popup == nullptr || list == nullptr || achievement == nullptr) {
        return false;
    }
    popup_ = popup;
    base_ = base;
    // Drawn before joining the list, so a failure leaves the list untouched and the caller can
    // simply drop the row.
    if (!fnUpdate(achievement)) {
        return false;
    }
    list->pushBackCustomItem(this);
    return true;
}

// Returns false only for a null achievement or one without steps.
bool GamePopupMissionAchievement::fnUpdate(tagACHIEVEMENTDATA* achievement) {
    if (achievement == nullptr) {
        return false;
    }
    achievement_ = achievement;
    // For the level kind the progress is the player's current level. It is written into the shared
    // achievement data before the button and gauge below read the count.
    if (achievement->kind == ACHIEVEMENT_KIND_LEVEL) {
        const tagLEVELDATA* level = GameData::getShareGameData()->fnCurrentLevel();
        if (level != nullptr) {
            achievement->count = level->level;
        }
    }
    const bool finished = achievement->fnCurrentStep() == nullptr;
    // Must come before back(), which is undefined on an empty vector. An achievement without steps
    // also counts as finished above.
    if (achievement->steps.empty()) {
        return false;
    }
    // A finished achievement goes on showing its last step's title and goal.
    step_ = finished ? &achievement->steps.back() : achievement->fnCurrentStep();

    if (background_) {
        background_->removeFromParentAndCleanup(true);
    }
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    background_ = images->fnCreateImgAtCash("popup_blank.png", false);
    // These belonged to the background just removed and are dropped so that nothing refers to the
    // old picture; the helpers below make new ones.
    rewardBtn_.reset();
    progressBar_.reset();
    progressLabel_.reset();
    gauge_.reset();
    // Still a success: the row stays usable without a picture, and fnReward does nothing while
    // there is no button.
    if (!background_) {
        return true;
    }
    background_->setAnchorPoint(qm::Vec2(0, 0));
    background_->setPosition(qm::Vec2(0, 0));
    if (qm::RefPtr<qm::Sprite> medal = images->fnCreateImgAtCash(fnMedalName(*achievement), false)) {
        medal->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        medal->setPosition(qm::Vec2(78, 78));
        background_->addChild(medal.get());
    }
    fnCreateRewardBtn(background_.get(), finished);
    if (!finished) {
        fnCreateRewardTitle(achievement->kind == ACHIEVEMENT_KIND_LEVEL ? kLevelRewardText : kRewardText);
        fnCreateStepReward(*step_);
        if (rewardBtn_) {
            // Reaching the goal exactly is enough: with a condition of 10, a count of 10 enables
            // the button and 9 does not.
            rewardBtn_->setEnabled(achievement->count >= step_->condition);
        }
    }
    if (qm::RefPtr<qm::Sprite> star = images->fnCreateImgAtCash("achivestar.png", false)) {
        star->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        star->setPosition(qm::Vec2(167, 97));
        background_->addChild(star.get());
    }
    fnCreateGauge(background_.get(), qm::Vec2(166, 40), achievement->count, step_->condition);
    fnCreateTitle(background_.get(), step_->titleText, qm::Vec2(186, 97), kTitleWidth);
    addChild(background_.get());
    return true;
}

// Fills the button with what the step pays: a basic pet reward puts its count in place of "%d" in
// the language text, and coins pass the count on as text. Other reward types add nothing.
void GamePopupMissionAchievement::fnCreateStepReward(const tagACHIEVEMENTITEM& step) {
    if (step.rewardType == tagACHIEVEMENTITEM::kRewardBasicPet) {
        const std::string text =
            GameData::fnFillText(GameData::getShareGameData()->fnFindLanguageByIndex(kBasicPetRewardText),
                                 "%d", qm::format("%d", step.rewardCount));
        if (qm::RefPtr<qm::Label> label = GamePopupArt::fnCreateText(
                text, kTextSize, qm::TextHAlignment::CENTER, qm::Color4B{255, 255, 255, 255})) {
            fnPlaceReward(label.get());
        }
        return;
    }
    if (step.rewardType == tagACHIEVEMENTITEM::kRewardCoins) {
        fnCreateCoinReward(qm::format("%d", step.rewardCount));
    }
}

void GamePopupMissionAchievement::fnReward() {
    // Only the running step, once reached, pays; the payment checks it again.
    if (achievement_ == nullptr || !achievement_->fnIsClaimable() || !rewardBtn_) {
        return;
    }
    // Keeps the popup alive through the payment, as fnShow is called on it afterwards.
    const qm::RefPtr<GamePopupMission> popup(popup_);
    // The effect's starting point has to be taken now, because fnUpdate below discards this
    // button.
    const qm::Size size = rewardBtn_->getContentSize();
    GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(
        rewardBtn_->convertToWorldSpace(qm::Vec2(size.width / 2, size.height / 2)), false);
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/reward3", kSoundVolume);
    GameData::getShareGameData()->fnAchievementRewardUpdate(achievement_->kind, base_);
    // Redrawn after the payment so the row shows the step that is now current; fnShow then reads
    // the claim state as the payment left it.
    fnUpdate(achievement_);
    popup->fnShow(MISSION_OPEN_ACHIEVEMENT);
    fnRefreshMissionDot();
}
