#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupBase.h"

// The balloon's offer: a random buff described and offered. The day's first buff is granted at once
// on the press; later ones through the reward offer. Declining lets the balloon return after 60 s, a
// grant after 130 s.
class GamePopupRandomBuff : public GamePopupBase {
public:
    static constexpr float kBalloonAfterDecline = 60.0f;
    static constexpr float kBalloonAfterGrant = 130.0f;

    static qm::RefPtr<GamePopupRandomBuff> create();

    // Runs once, at construction.
    void fnInit(eBUFF_KIND kind);
    void fnCompleteWatchRewardADS() override;
    // The close button's behaviour for the back key.
    void fnBackKey();
    // The coin gift's amount: 120 seconds of the current income.
    static std::string fnCoinGiftAmount();

    eBUFF_KIND getKind() const { return kind_; }
    qm::Vec2 getLightWorldPosition() const { return lightWorldPosition_; }
    qm::Label* getOfferLabel() const { return offer_.get(); }

protected:
    GamePopupRandomBuff();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnDecline();
    void CBRandomBuffADS();
    void fnCreateOffer(int textIndex);

    eBUFF_KIND kind_ = BUFF_NONE;
    qm::Vec2 lightWorldPosition_;
    qm::RefPtr<qm::Label> offer_;
};
