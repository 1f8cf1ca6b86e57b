#pragma once

#include <string>

#include "game/popups/GamePopupBase.h"

// Welcomes the player back with what the pets earned meanwhile (already credited) and offers the
// same amount once more as a bonus.
class GamePopupWelcome : public GamePopupBase {
public:
    void fnInit(const std::string& earnings);
    void CBADSBtn(qm::Ref* sender, qm::TouchEventType type);
    void fnCompleteWatchRewardADS() override;

    const std::string& getEarnings() const { return earnings_; }

protected:
    GamePopupWelcome();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnAddEarnings(qm::Size bodySize);

    std::string earnings_;
};
