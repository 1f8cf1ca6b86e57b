/*
 * Supplies the parts that the mission rows are put together from: a reward button carrying a title
 * and a reward, a row title, and a gauge with a bar and a count. A derived row calls the builders
 * in order, the button before its title and reward, because those are hung on the button. The
 * button's listener passes an accepted press to the derived fnReward. Later progress goes through
 * fnUpdateProgress, which changes the bar and label in place instead of building them again.
 */
#include "game/popups/GamePopupMissionRow.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

constexpr float kRewardTextSize = 30.0f;
constexpr qm::Size kRewardBox{124, 49};
constexpr float kCoinGap = 10.0f;
constexpr qm::Color4B kWhite{255, 255, 255, 255};

// Scale that fits size into box with its proportions kept. 248 x 100 in 124 x 49 gives min(0.5,
// 0.49) = 0.49. Small content is enlarged, since nothing caps the result at 1; an empty size gets
// 1 to avoid dividing by zero.
float fitScale(qm::Size size, qm::Size box) {
    if (size.width <= 0 || size.height <= 0) {
        return 1.0f;
    }
    return std::min(box.width / size.width, box.height / size.height);
}

}  // namespace

GamePopupMissionRow::GamePopupMissionRow() {
    setContentSize(kRowSize);
}

int GamePopupMissionRow::fnProgressPercent(int count, int condition) {
    if (condition <= 0) {
        return 100;
    }
    // The product is taken in 64 bits, because a count of 30000000 times 100 already exceeds a
    // 32-bit int. The division drops the fraction, so 2 of 3 gives 66, and the clamp turns 7 of 5,
    // which is 140, into 100 and a negative count into 0.
    const long long percent = static_cast<long long>(count) * 100 / condition;
    return static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

void GamePopupMissionRow::fnRefreshMissionDot() {
    GameData* data = GameData::getShareGameData();
    const bool claimable = data->fnAchievementMissionDotVisible() || data->fnDailytMissionDotVisible();
    GameUIMgr::getShareGameUIMgr()->fnMissionVisible(claimable);
}

// Removing an earlier button also takes off the title and reward hung on it, so a caller that
// still wants them has to create them again. With no parent the button is made but gets neither a
// place nor a listener.
void GamePopupMissionRow::fnCreateRewardBtn(qm::Node* parent, bool finished) {
    if (rewardBtn_) {
        rewardBtn_->removeFromParentAndCleanup(true);
    }
    rewardBtn_ = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
        "button_misson.png", "button_misson.png", finished ? "button_comple_.png" : "button_gray.png",
        qm::TextureResType::PLIST, false);
    if (!rewardBtn_ || parent == nullptr) {
        return;
    }
    rewardBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    rewardBtn_->setPosition(qm::Vec2(kRowSize.width - 103, kRowSize.height / 2));
    rewardBtn_->addTouchEventListener([this](qm::Ref* sender, qm::TouchEventType type) {
        // A claim replaces the button that was pressed: both live until the handler returns.
        const qm::RefPtr<qm::Widget> keepRow(this);
        auto* button = dynamic_cast<qm::Button*>(sender);
        const qm::RefPtr<qm::Button> keepButton(button);
        GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(button, type, false, nullptr);
        // The press feedback comes before this, while the button is still in its row; fnReward may
        // replace it.
        if (popup_ != nullptr && popup_->fnTouchActs(type)) {
            fnReward();
        }
    });
    rewardBtn_->setEnabled(!finished);
    parent->addChild(rewardBtn_.get());
}

void GamePopupMissionRow::fnCreateRewardTitle(int textIndex) {
    if (!rewardBtn_) {
        return;
    }
    qm::RefPtr<qm::Label> title = GamePopupArt::fnCreateText(GamePopupArt::fnText(textIndex), kRewardTextSize,
                                                             qm::TextHAlignment::CENTER, kWhite);
    if (!title) {
        return;
    }
    const qm::Size size = rewardBtn_->getContentSize();
    // The title sits at 80% of the button's height, which leaves the lower part to the reward.
    title->setPosition(qm::Vec2(size.width / 2, 0.8f * size.height));
    rewardBtn_->addChild(title.get());
}

void GamePopupMissionRow::fnCreateTitle(qm::Node* parent, int textIndex, qm::Vec2 position, float width) {
    qm::RefPtr<qm::Label> title =
        GamePopupArt::fnCreateText(GamePopupArt::fnText(textIndex), kRewardTextSize, qm::TextHAlignment::LEFT,
                                   qm::Color4B{103, 110, 118, 255});
    if (!title || parent == nullptr) {
        return;
    }
    title->setAnchorPoint(qm::Vec2(0, 0.5f));
    title->setPosition(position);
    // Long titles shrink and short ones keep their size: for a width of 153, a text 204 wide gets
    // 0.75 and one 100 wide gets 1.
    const float measured = title->getContentSize().width;
    title->setScale(measured > 0 ? std::min(width / measured, 1.0f) : 1.0f);
    parent->addChild(title.get());
}

// Multiplies base_ by the multiplier as text numbers and lays out icon, gap and amount in one
// node, so that they are scaled and placed together. base_ must be set before this is called.
void GamePopupMissionRow::fnCreateCoinReward(const std::string& multiplier) {
    qm::RefPtr<qm::Sprite> icon =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
    const std::string amount = GameMath::fnTextNumberCalculator(base_, multiplier, CALC_MULTIPLY);
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        GameUserData::getShareGameUserData()->fnGetCashString(amount), "fonts/quorlet.fnt",
        qm::TextHAlignment::LEFT, 0, qm::Vec2());
    const qm::RefPtr<qm::Node> reward = qm::Node::create();
    // A picture or label that could not be made counts as size zero, and the other part is still
    // shown.
    const qm::Size iconSize = icon ? icon->getContentSize() : qm::Size();
    const qm::Size labelSize = label ? label->getContentSize() : qm::Size();
    if (icon) {
        icon->setAnchorPoint(qm::Vec2(0, 0));
        icon->setPosition(qm::Vec2(0, 0));
        reward->addChild(icon.get());
    }
    if (label) {
        label->setAnchorPoint(qm::Vec2(0, 0.5f));
        label->setPosition(qm::Vec2(iconSize.width + kCoinGap, iconSize.height / 2));
        reward->addChild(label.get());
    }
    // The node does not measure its children, and fnPlaceReward scales by this size. A 50 x 50
    // icon with a 188 x 40 label gives 248 x 50, which is fitted with min(0.5, 0.98) = 0.5.
    reward->setContentSize(
        qm::Size(iconSize.width + kCoinGap + labelSize.width, std::max(iconSize.height, labelSize.height)));
    fnPlaceReward(reward.get());
}

void GamePopupMissionRow::fnPlaceReward(qm::Node* reward) {
    if (!rewardBtn_ || reward == nullptr) {
        return;
    }
    // Anchored at its bottom centre, the reward stays 10 above the button's lower edge whatever
    // scale it gets.
    reward->setAnchorPoint(qm::Vec2(0.5f, 0));
    reward->setPosition(qm::Vec2(rewardBtn_->getContentSize().width / 2 - 2, 10));
    reward->setScale(fitScale(reward->getContentSize(), kRewardBox));
    rewardBtn_->addChild(reward);
}

// Bar and label are children of the gauge sprite and share its centre, with the label one layer
// above the bar. If the gauge picture is missing, neither is made, and fnUpdateProgress skips
// whichever part is absent.
void GamePopupMissionRow::fnCreateGauge(qm::Node* parent, qm::Vec2 position, int count, int condition) {
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    gauge_ = images->fnCreateImgAtCash("missongage_01.png", false);
    if (!gauge_ || parent == nullptr) {
        return;
    }
    gauge_->setAnchorPoint(qm::Vec2(0, 0.5f));
    gauge_->setPosition(position);
    parent->addChild(gauge_.get());
    const qm::Size size = gauge_->getContentSize();
    const qm::Vec2 centre(size.width / 2, size.height / 2);
    if (qm::RefPtr<qm::Sprite> fill = images->fnCreateImgAtCash("missongage_02.png", false)) {
        progressBar_ = qm::ProgressTimer::create(fill.get());
        progressBar_->setType(qm::ProgressTimer::Type::BAR);
        // A midpoint at the left edge and a change rate along x only make the bar grow from left
        // to right at full height.
        progressBar_->setMidpoint(qm::Vec2(0, 0.5f));
        progressBar_->setBarChangeRate(qm::Vec2(1, 0));
        progressBar_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        progressBar_->setPosition(centre);
        gauge_->addChild(progressBar_.get(), 1);
    }
    progressLabel_ = GamePopupArt::fnCreateText("", kRewardTextSize, qm::TextHAlignment::CENTER, kWhite);
    if (progressLabel_) {
        progressLabel_->setPosition(centre);
        gauge_->addChild(progressLabel_.get(), 2);
    }
    fnUpdateProgress(count, condition);
}

void GamePopupMissionRow::fnUpdateProgress(int count, int condition) {
    if (progressBar_) {
        progressBar_->setPercentage(static_cast<float>(fnProgressPercent(count, condition)));
    }
    if (!progressLabel_ || !gauge_) {
        return;
    }
    // The label shows the count unclamped: 7 of 5 reads "7/5" beside a full bar. The text is set
    // before its height is measured for the fit.
    progressLabel_->setString(qm::format("%d/%d", count, condition));
    const float height = progressLabel_->getContentSize().height;
    // Caps the text at 95% of the gauge's height: a gauge 40 high and a text 50 high give 0.76,
    // and a text that already fits keeps scale 1.
    const float fit = height > 0 ? 0.95f * gauge_->getContentSize().height / height : 1.0f;
    progressLabel_->setScale(std::min(fit, 1.0f));
}
