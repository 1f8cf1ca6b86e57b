/*
 * Offers an extra open tile through a reward button: the press goes to the shared reward handling,
 * and the tile is granted in the completion callback.
 */
#include "game/popups/GamePopupAddField.h"

#include "game/core/GameBase.h"
#include "game/toolkit/GameImageMgr.h"

GamePopupAddField::GamePopupAddField() {
    fnCreateHeaderFrame(446, qm::Size(593, 676));
    fnOneBtnBGCreate("button_ads.png");
}

// Clears earlier content first, so a repeated call does not stack pictures and texts. The buttons
// are bound even when there is no body to fill.
void GamePopupAddField::fnInit() {
    fnClearContent();
    fnBindHandler(getCloseBtn(), &GamePopupBase::CBCloseBtn);
    fnBindHandler(getOKBtn(), &GamePopupAddField::CBADSBtn);
    qm::Scale9Sprite* body = getBody();
    if (body == nullptr) {
        return;
    }
    const qm::Size size = body->getContentSize();
    if (qm::RefPtr<qm::Sprite> tile =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("popup_fild.png", false)) {
        tile->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        tile->setPosition(qm::Vec2(size.width / 2, 0.6f * size.height));
        fnAddContent(body, tile.get());
    }
    fnAddBodyText(447, 34, qm::Vec2(size.width / 2, 0.34f * size.height));
}

void GamePopupAddField::CBADSBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnRewardButtonEvent(sender, type);
}

// The upgrade belongs here and not in CBADSBtn, since a press alone earns nothing.
void GamePopupAddField::fnCompleteWatchRewardADS() {
    GameBase::getShareGameBase()->fnTileUpgrade();
    fnCloseSelf();
}
