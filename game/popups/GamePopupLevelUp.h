#pragma once

#include "game/popups/GamePopupBase.h"

struct tagLEVELDATA;

// Announces a level reached: the level on a star and, when the level opened a tile, the tile beside
// it. The OK button is its only button.
class GamePopupLevelUp : public GamePopupBase {
public:
    void fnInit(tagLEVELDATA* level);

protected:
    GamePopupLevelUp();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnAddLevelBoard(const tagLEVELDATA& level);
    void fnAddTurningLight();
};
