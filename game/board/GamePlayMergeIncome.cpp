// Coin income: every pet pays its doubled coin value each five seconds, with a coin pop-up over it,
// and the board tells how many coins per second it earns. The pop-up only shows: it rises and fades
// in closed form from the time of its payout, posed when a frame is drawn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/player/GameUserData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

// Coin doubling is always in force: every pet earns twice its coin value a second.
constexpr const char* kIncomeFactor = "2";
// One payout covers the five seconds of the coin timer at the doubled value.
constexpr const char* kPayoutFactor = "10";
constexpr const char* kCoinFont = "fonts/quorlet.fnt";
constexpr const char* kPayoutFont = "fonts/quorlet_green.fnt";
constexpr float kIconGap = 10.0f;
constexpr float kPopupScale = 1.75f;
constexpr float kRise = 150.0f;
constexpr float kRiseTime = 0.7f;
constexpr float kFadeDelay = 0.3f;
constexpr float kFadeTime = 0.4f;
constexpr const char* kCoinPopupPoseKey = "fnCoinPopupsPose";

// Start of each rise, in the skeleton's space, where the pop-up is a child: half the pet's height
// up, so (0, 120) for a height of 240.
qm::Vec2 popupRestPosition(const tagMERGETILEINFO* cell) {
    return qm::Vec2(0.0f, cell->petRect.size.height / 2.0f);
}

double elapsed() {
    return qm::Director::getInstance().getScheduler().getElapsed();
}

// From the frame after its payout the pop-up shows and rises for the rise time, its icon and amount
// fading out over the last part; then it is hidden and back at rest.
void poseCoinPopup(tagMERGETILEINFO& cell, double now) {
    qm::Node* popup = cell.coinPopup.get();
    if (popup == nullptr || cell.coinPopupPaidAt < 0.0) {
        return;
    }
    const auto age = static_cast<float>(now - cell.coinPopupPaidAt);
    const float fade = std::clamp((age - kFadeDelay) / kFadeTime, 0.0f, 1.0f);
    const auto opacity = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - fade)));
    for (qm::Node* child : popup->getChildren()) {
        child->setOpacity(opacity);
    }
    const bool over = age >= kRiseTime;
    const bool shown = age > 0.0f && !over;
    popup->setVisible(shown);
    popup->setPosition(popupRestPosition(&cell) + qm::Vec2(0.0f, shown ? kRise * age / kRiseTime : 0.0f));
    if (over) {
        cell.coinPopupPaidAt = -1.0;
    }
}

}  // namespace

// Adds up the doubled coin values as number strings. Pets worth "3" and "5" give 6 + 10 = "16",
// and a board without pets gives "0".
std::string GamePlayMerge::fnGetCoinsPerSecond() {
    std::string total = "0";
    for (const auto& cell : tileInfoList_) {
        if (cell->pet != nullptr) {
            total = GameMath::fnTextNumberCalculator(
                total, GameMath::fnTextNumberCalculator(cell->pet->coinValue, kIncomeFactor, CALC_MULTIPLY),
                CALC_ADD);
        }
    }
    return total;
}

// Prepares a hidden pop-up with the pet's plain coin value. The first payout is ten times that
// value, so fnCashPayout normally finds a different text and replaces the pop-up with a green one.
// Call it after fnPetRebuild, since the pop-up needs the skeleton.
void GamePlayMerge::fnAddCashExpress(tagMERGETILEINFO* cell) {
    if (cell == nullptr || cell->pet == nullptr) {
        return;
    }
    fnMakeCoinPopup(cell, cell->pet->coinValue, kCoinFont);
}

// Builds an icon with the amount to its right and sizes the node around both, so its middle anchor
// centres the pair. A 40 by 40 icon, a gap of 10 and a 60 by 30 label put the label at (50, 20) in
// a node of 110 by 40. labelOut may be null when the caller has no use for the label.
qm::RefPtr<qm::Node> GamePlayMerge::fnMakeCoinAmount(const std::string& amount, const std::string& font,
                                                     float gap, qm::RefPtr<qm::Label>* labelOut) {
    qm::RefPtr<qm::Node> node = qm::Node::create();
    qm::RefPtr<qm::Sprite> icon =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        GameUserData::getShareGameUserData()->fnGetCashString(amount), font, qm::TextHAlignment::LEFT, 0.0f,
        qm::Vec2());
    // A part that could not be created counts as size zero, so the other one is still laid out and
    // the node is returned.
    const qm::Size iconSize = icon ? icon->getContentSize() : qm::Size();
    const qm::Size labelSize = label ? label->getContentSize() : qm::Size();
    if (icon) {
        icon->setAnchorPoint(qm::Vec2(0.0f, 0.0f));
        icon->setPosition(0.0f, 0.0f);
        node->addChild(icon.get());
    }
    if (label) {
        label->setAnchorPoint(qm::Vec2(0.0f, 0.5f));
        label->setPosition(iconSize.width + gap, iconSize.height / 2.0f);
        node->addChild(label.get());
    }
    node->setContentSize(
        qm::Size(iconSize.width + gap + labelSize.width, std::max(iconSize.height, labelSize.height)));
    node->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    if (labelOut != nullptr) {
        *labelOut = label;
    }
    return node;
}

void GamePlayMerge::fnMakeCoinPopup(tagMERGETILEINFO* cell, const std::string& amount,
                                    const std::string& font) {
    if (cell == nullptr || cell->pet == nullptr || !cell->tileNode || !cell->petSkeleton) {
        return;
    }
    if (cell->coinPopup) {
        cell->coinPopup->removeFromParentAndCleanup(true);
        cell->coinPopup.reset();
        cell->coinLabel.reset();
    }
    qm::RefPtr<qm::Label> label;
    qm::RefPtr<qm::Node> popup = fnMakeCoinAmount(amount, font, kIconGap, &label);
    popup->setPosition(popupRestPosition(cell));
    popup->setVisible(false);
    popup->setScale(kPopupScale);
    cell->petSkeleton->addChild(popup.get());
    cell->coinPopup = popup;
    cell->coinLabel = label;
    cell->coinPopupPaidAt = -1.0;
}

bool GamePlayMerge::fnCashPayout(tagMERGETILEINFO* cell, float dt) {
    if (cell == nullptr || cell->pet == nullptr) {
        return false;
    }
    cell->coinTimer -= dt;
    if (cell->coinTimer > 0.0f) {
        return false;
    }
    cell->coinTimer = tagMERGETILEINFO::kCoinTimerStart;
    GameUserData* user = GameUserData::getShareGameUserData();

    const std::string payout =
        GameMath::fnTextNumberCalculator(cell->pet->coinValue, kPayoutFactor, CALC_MULTIPLY);
    user->fnUpdateCash(payout, true, CashFlow::Payout);

    const std::string text = user->fnGetCashString(payout);
    if (!cell->coinLabel || cell->coinLabel->getString() != text) {
        fnMakeCoinPopup(cell, payout, kPayoutFont);
    }
    // A rise still under way (frames longer than the rise) starts over from the rest position.
    cell->coinPopupPaidAt = cell->coinPopup ? elapsed() : -1.0;
    return true;
}

void GamePlayMerge::fnCoinPopupsSchedule() {
    qm::Director::getInstance().getScheduler().scheduleDrawing(
        [this](double now) {
            for (const auto& cell : tileInfoList_) {
                poseCoinPopup(*cell, now);
            }
        },
        this, kCoinPopupPoseKey);
}
