/*
 * Builds a notice with an OK button and no visible close button; fnInit clears the earlier content
 * first, so showing it again does not stack a second text on the first.
 */
#include "game/popups/GamePopupFieldFull.h"

GamePopupFieldFull::GamePopupFieldFull() {
    fnCreateHeaderFrame(456, qm::Size(592, 466));
    fnOneBtnBGCreate("button_check.png");
}

void GamePopupFieldFull::fnInit() {
    fnClearContent();
    if (qm::Button* close = getCloseBtn()) {
        close->setVisible(false);
    }
    fnBindHandler(getOKBtn(), &GamePopupBase::CBCloseBtn);
    if (qm::Scale9Sprite* body = getBody()) {
        const qm::Size size = body->getContentSize();
        fnAddBodyText(457, 36, qm::Vec2(size.width / 2, 0.55f * size.height));
    }
}
