#pragma once

#include "game/popups/GamePopupBase.h"

// Offers one more open tile of the board as a bonus.
class GamePopupAddField : public GamePopupBase {
public:
    void fnInit();
    void CBADSBtn(qm::Ref* sender, qm::TouchEventType type);
    void fnCompleteWatchRewardADS() override;

protected:
    GamePopupAddField();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
};
