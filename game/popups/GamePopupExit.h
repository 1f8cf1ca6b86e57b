/*
 * Declares the quit question; its constructor is protected, so qm::make, a friend, is what builds
 * it.
 */
#pragma once

#include "game/popups/GamePopupBase.h"

// Asks whether to quit the game.
class GamePopupExit : public GamePopupBase {
public:
    void fnInit();
    void CBExitBtn(qm::Ref* sender, qm::TouchEventType type);

protected:
    GamePopupExit();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
