#include "game/popups/GamePopupBase.h"

#include "game/toolkit/GameSound.h"

namespace {

constexpr int kPopupSoundVolume = 100;

}  // namespace

qm::RefPtr<GamePopupBase> GamePopupBase::create() {
    return qm::make<GamePopupBase>();
}

void GamePopupBase::setVisible(bool visible) {
    if (CloseAction_) {
        return;
    }
    if (CloseNoAction_) {
        qm::Layer::setVisible(visible);
        CloseNoAction_ = false;
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect(visible ? "sound/Popup_open" : "sound/Popup_close",
                                                      kPopupSoundVolume);
    // No body to animate: the popup shows or hides at once, and a hidden one is released (the
    // stack is left to the caller).
    qm::Layer::setVisible(visible);
    if (!visible) {
        const qm::RefPtr<GamePopupBase> keepAlive(this);
        GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(PopupNumber_, false, true);
    }
}
