// Coin income: every pet pays its doubled coin value each five seconds, with a coin pop-up over it,
// and the board tells how many coins per second it earns.
#include <algorithm>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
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

qm::Vec2 popupRestPosition(const tagMERGETILEINFO* cell) {
    return qm::Vec2(0.0f, cell->petRect.size.height / 2.0f);
}

}  // namespace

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

void GamePlayMerge::fnAddCashExpress(tagMERGETILEINFO* cell) {
    if (cell == nullptr || cell->pet == nullptr) {
        return;
    }
    fnMakeCoinPopup(cell, cell->pet->coinValue, kCoinFont);
}

qm::RefPtr<qm::Node> GamePlayMerge::fnMakeCoinAmount(const std::string& amount, const std::string& font,
                                                     float gap, qm::RefPtr<qm::Label>* labelOut) {
    qm::RefPtr<qm::Node> node = qm::Node::create();
    qm::RefPtr<qm::Sprite> icon =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        GameUserData::getShareGameUserData()->fnGetCashString(amount), font, qm::TextHAlignment::LEFT, 0.0f,
        qm::Vec2());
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
    user->fnMergeTimeSave();

    const std::string payout =
        GameMath::fnTextNumberCalculator(cell->pet->coinValue, kPayoutFactor, CALC_MULTIPLY);
    user->fnUpdateCash(payout, true, CashFlow::Payout);

    const std::string text = user->fnGetCashString(payout);
    if (!cell->coinLabel || cell->coinLabel->getString() != text) {
        fnMakeCoinPopup(cell, payout, kPayoutFont);
    }
    if (qm::Node* popup = cell->coinPopup.get()) {
        // A rise still under way (frames longer than the rise) starts over from the rest position.
        popup->stopAllActions();
        popup->setPosition(popupRestPosition(cell));
        popup->runAction(
            qm::Sequence::create({qm::Show::create().get(),
                                  qm::MoveBy::create(kRiseTime, qm::Vec2(0.0f, kRise)).get(),
                                  qm::Hide::create().get(), qm::Place::create(popupRestPosition(cell)).get()})
                .get());
        for (qm::Node* child : popup->getChildren()) {
            child->stopAllActions();
            child->setOpacity(255);
            child->runAction(qm::Sequence::create({qm::DelayTime::create(kFadeDelay).get(),
                                                   qm::FadeOut::create(kFadeTime).get()})
                                 .get());
        }
    }
    return true;
}
