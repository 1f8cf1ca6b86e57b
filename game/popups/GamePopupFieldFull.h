#pragma once

#include "game/popups/GamePopupBase.h"

// Tells the player that no free tile is left on the board.
class GamePopupFieldFull : public GamePopupBase {
public:
    void fnInit();

protected:
    GamePopupFieldFull();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
