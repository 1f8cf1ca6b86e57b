#pragma once

#include "engine/base/Ref.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupBase.h"

// What the running random buff does, opened from the HUD's buff icon.
class GamePopupActiveRandomBuff : public GamePopupBase {
public:
    static qm::RefPtr<GamePopupActiveRandomBuff> create();

    // Runs once, at construction; only the timed buffs (faster and better gift boxes) have content.
    void fnInit(eBUFF_KIND kind);

    qm::Label* getRunningLabel() const { return running_.get(); }

protected:
    GamePopupActiveRandomBuff();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void CBCloseBtn();

    qm::RefPtr<qm::Label> running_;
};
