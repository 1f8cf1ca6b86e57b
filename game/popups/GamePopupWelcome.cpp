/*
 * Shows the coins earned during an absence and pays the same sum again once the reward offer is
 * completed. fnInit checks the amount, keeps it and lays out the texts with the coin line between
 * them. The press goes through CBADSBtn to the handling shared by reward buttons, and
 * fnCompleteWatchRewardADS credits the kept amount. That amount stays empty until fnInit accepts
 * one, and an empty amount pays nothing.
 */
#include "game/popups/GamePopupWelcome.h"

#include <algorithm>

#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr float kOpenDelay = 1.5f;
constexpr float kIconGap = 10.0f;

}  // namespace

GamePopupWelcome::GamePopupWelcome() {
    fnCreateRibbonFrame(436, qm::Size(472, 592));
    fnOneBtnBGCreate("button_ads.png");
    setPopupOpenDelayTime(kOpenDelay);
}

void GamePopupWelcome::fnInit(const std::string& earnings) {
    qm::Scale9Sprite* body = getBody();
    // With nothing earned the popup stays as it was: no text is added, no button is bound here and
    // no bonus is stored.
    if (body == nullptr || earnings.empty() || earnings == "0") {
        return;
    }
    // Removes what an earlier call added, so a repeated fnInit does not stack two sets of texts.
    fnClearContent();
    earnings_ = earnings;
    fnBindHandler(getCloseBtn(), &GamePopupBase::CBCloseBtn);
    fnBindHandler(getOKBtn(), &GamePopupWelcome::CBADSBtn);
    const qm::Size size = body->getContentSize();
    fnAddBodyText(437, 42, qm::Vec2(size.width / 2, 434));
    fnAddEarnings(size);
    fnAddBodyText(438, 32, qm::Vec2(size.width / 2, 231));
}

void GamePopupWelcome::fnAddEarnings(qm::Size bodySize) {
    qm::RefPtr<qm::Sprite> icon =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("icon_coin.png", false);
    qm::RefPtr<qm::Label> amount = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
        GameUserData::getShareGameUserData()->fnGetCashString(earnings_), "fonts/quorlet.fnt",
        qm::TextHAlignment::LEFT, 0, qm::Vec2());
    const qm::Size iconSize = icon ? icon->getContentSize() : qm::Size();
    const qm::Size amountSize = amount ? amount->getContentSize() : qm::Size();
    // The gap counts twice, once between icon and amount and once after the amount.
    const qm::Size size(iconSize.width + kIconGap + amountSize.width + kIconGap,
                        std::max(iconSize.height, amountSize.height));
    // The two gaps keep the width above 0, so it is the height that becomes 0 when both icon and
    // amount are missing. Returning here also avoids the division by zero in the scale below.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    const qm::RefPtr<qm::Node> line = qm::Node::create();
    line->setContentSize(size);
    line->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    line->setPosition(qm::Vec2(bodySize.width / 2 - 2, 0.55f * bodySize.height));
    // Fits the line into 124 x 49, then enlarges it by half, so it covers at most 186 x 73.5. A
    // line of 160 x 40 gives min(0.775, 1.225) x 1.5 = 1.1625.
    line->setScale(1.5f * std::min(124.0f / size.width, 49.0f / size.height));
    if (icon) {
        icon->setAnchorPoint(qm::Vec2(0, 0));
        icon->setPosition(qm::Vec2(0, 0));
        line->addChild(icon.get());
    }
    if (amount) {
        amount->setAnchorPoint(qm::Vec2(0, 0.5f));
        amount->setPosition(qm::Vec2(iconSize.width + kIconGap, iconSize.height / 2));
        amount->setColor(qm::Color3B{199, 62, 95});
        line->addChild(amount.get());
    }
    fnAddContent(getBody(), line.get());
}

void GamePopupWelcome::CBADSBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnRewardButtonEvent(sender, type);
}

void GamePopupWelcome::fnCompleteWatchRewardADS() {
    // Empty means that fnInit never accepted an amount, so there is nothing to double.
    if (earnings_.empty()) {
        return;
    }
    if (qm::Button* ok = getOKBtn()) {
        GameUIMgr::getShareGameUIMgr()->fnCashUpdateEffect(ok->convertToWorldSpaceAR(qm::Vec2()), false);
    }
    GameUserData::getShareGameUserData()->fnUpdateCash(earnings_, true, CashFlow::WelcomeBonus);
}
