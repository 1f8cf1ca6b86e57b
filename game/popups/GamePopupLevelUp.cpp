/*
 * Builds the popup that announces a new level. The constructor makes the frame and OK button once,
 * while fnInit fills that frame for the level row it is given and can run again on the same
 * object. The row's level and addslot decide what fnAddLevelBoard draws, and fnAddTurningLight
 * adds a rotating light. A picture that cannot be had is left out without stopping the other
 * steps.
 */
#include "game/popups/GamePopupLevelUp.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameSound.h"
#include "game/toolkit/GameSpineManager.h"

GamePopupLevelUp::GamePopupLevelUp() {
    fnCreateRibbonFrame(kTitleTextIndex, qm::Size(473, 591));
    fnOneBtnBGCreate("button_check.png");
}

void GamePopupLevelUp::fnInit(tagLEVELDATA* level) {
    if (level == nullptr) {
        return;
    }
    // The manager reuses one popup object for later openings, so without this a second pet, board
    // and light would pile up on the last ones.
    fnClearContent();
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/new", 100);
    if (qm::Button* close = getCloseBtn()) {
        close->setVisible(false);
    }
    fnBindHandler(getOKBtn(), &GamePopupBase::CBCloseBtn);
    if (qm::Sprite* ribbon = getRibbon()) {
        if (qm::RefPtr<qm::SkeletonAnimation> pet =
                GameSpineManager::getShareGameSpineManager()->fnCreateSpine(
                    "popup/level_up_pet.json", "popup/level_up_pet.atlas", 1.0f, false)) {
            const qm::Size size = ribbon->getContentSize();
            pet->setAnchorPoint(qm::Vec2(0.5f, 0));
            // Anchored at its bottom centre, the pet stands on the ribbon's top edge, sunk 2 units
            // into it.
            pet->setPosition(qm::Vec2(size.width / 2, size.height - 2));
            pet->setAnimation(0, "action", true);
            fnAddContent(ribbon, pet.get());
        }
    }
    fnAddLevelBoard(*level);
    if (qm::Scale9Sprite* body = getBody()) {
        const qm::Size size = body->getContentSize();
        if (qm::Label* text =
                fnAddBodyText(kBodyTextIndex, kBodyTextSize, qm::Vec2(size.width / 2, 0.34f * size.height))) {
            text->setTextColor(qm::Color4B{190, 55, 48, 255});
        }
    }
    fnAddTurningLight();
}

// The star is placed in the board's space and the number in the star's, so each moves with its
// parent. Without the star, neither number nor tile is shown.
void GamePopupLevelUp::fnAddLevelBoard(const tagLEVELDATA& level) {
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    qm::RefPtr<qm::Sprite> board = images->fnCreateImgAtCash("levelup_board.png", false);
    if (!board) {
        return;
    }
    board->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    board->setPosition(qm::Vec2(237, 352));
    fnAddContent(getBody(), board.get());
    const qm::Size boardSize = board->getContentSize();

    qm::RefPtr<qm::Sprite> star = images->fnCreateImgAtCash("popup_levelupstar.png", false);
    if (!star) {
        return;
    }
    star->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    // With a new tile the star moves left to x 114 and the tile takes x 308; otherwise the star
    // stands alone in the middle.
    if (level.addslot) {
        star->setPosition(qm::Vec2(114, boardSize.height / 2));
        if (qm::RefPtr<qm::Sprite> tile = images->fnCreateImgAtCash("popup_fild.png", false)) {
            tile->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
            tile->setPosition(qm::Vec2(308, boardSize.height / 2));
            board->addChild(tile.get());
        }
    } else {
        star->setPosition(qm::Vec2(boardSize.width / 2, boardSize.height / 2));
    }
    board->addChild(star.get());

    const qm::Size starSize = star->getContentSize();
    if (qm::RefPtr<qm::Label> number = GameLabelMgr::getShareGameLabelMgr()->fnBMFontLabelCreate(
            qm::format("%d", level.level), kLevelFont, qm::TextHAlignment::CENTER, 0, qm::Vec2())) {
        number->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        // The number sits a little above the middle: on a star 100 high it lands at 56, not 50.
        number->setPosition(qm::Vec2(starSize.width / 2, 0.56f * starSize.height));
        number->setColor(qm::Color3B{149, 75, 26});
        star->addChild(number.get());
    }
}

void GamePopupLevelUp::fnAddTurningLight() {
    qm::Scale9Sprite* body = getBody();
    if (body == nullptr) {
        return;
    }
    qm::RefPtr<qm::Sprite> light = GameImageMgr::getShareGameImageMgr()->fnCreateImg(
        "popup/popup_biglight.png", false, false, false, false);
    if (!light) {
        return;
    }
    const qm::Size size = body->getContentSize();
    light->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    light->setPosition(qm::Vec2(size.width / 2, size.height / 2));
    // A full turn takes 10 seconds, 36 degrees a second. The zero-length RotateTo then puts the
    // angle back to 0, so it does not grow turn after turn.
    light->runAction(
        qm::RepeatForever::create(qm::Sequence::create({qm::RotateBy::create(10.0f, 360.0f).get(),
                                                        qm::RotateTo::create(0.0f, 0.0f).get()})
                                      .get())
            .get());
    fnAddContent(body, light.get(), -1);
}
