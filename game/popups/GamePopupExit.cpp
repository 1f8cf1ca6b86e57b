/*
 * Puts a yes-or-no question in a framed popup. The constructor makes the frame and two buttons,
 * and fnInit adds the text, button titles and handlers. The close button and No share the base's
 * close handler, while Yes ends the app through the native bridge.
 */
#include "game/popups/GamePopupExit.h"

#include "game/platform/GameNativeBridge.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr float kButtonTitleSize = 38.0f;
constexpr qm::Color3B kButtonTitleColour{255, 255, 255};

}  // namespace

GamePopupExit::GamePopupExit() {
    fnCreateHeaderFrame(676, qm::Size(593, 467));
    fnTwoBtnCreate();
}

void GamePopupExit::fnInit() {
    qm::Scale9Sprite* body = getBody();
    if (body != nullptr) {
        const qm::Size size = body->getContentSize();
        fnAddBodyText(677, 34, qm::Vec2(size.width / 2, size.height / 2));
    }
    fnBindHandler(getCloseBtn(), &GamePopupBase::CBCloseBtn);
    fnBindHandler(getNoBtn(), &GamePopupBase::CBCloseBtn);
    fnBindHandler(getYesBtn(), &GamePopupExit::CBExitBtn);
    GameLabelMgr* labels = GameLabelMgr::getShareGameLabelMgr();
    GameData* data = GameData::getShareGameData();
    labels->fnFontName(getNoBtn(), data->fnFindLanguageByIndex(678), kButtonTitleSize, kButtonTitleColour);
    labels->fnFontName(getYesBtn(), data->fnFindLanguageByIndex(679), kButtonTitleSize, kButtonTitleColour);
}

void GamePopupExit::CBExitBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonEvent(sender, type, [this] {
        // The popup is closed before the bridge is asked to end the app, so it is already on its
        // way out if the app does not stop at once.
        fnCloseSelf();
        GameNativeBridge::getShareGameNativeBridge()->fnKillApp();
    });
}
