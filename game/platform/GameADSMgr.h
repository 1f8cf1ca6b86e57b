#pragma once

#include "game/popups/GamePopupMgr.h"

// Grants a popup's bonus five frames after its bonus button asked for it, from the frame cycle: the
// popup manager lets the popup apply the bonus, then the popup is released and the grant counts for
// the daily bonus mission. One request is pending at a time; a new one replaces it.
class GameADSMgr {
public:
    static GameADSMgr* getShareGameADSMgr();
    static void destroyShareGameADSMgr();

    GameADSMgr() = default;
    GameADSMgr(const GameADSMgr&) = delete;
    GameADSMgr& operator=(const GameADSMgr&) = delete;
    virtual ~GameADSMgr() = default;

    // The popup whose bonus is pending; POPUP_NONE when none is.
    virtual ePOPUP_NUMBER getPopupNumber() const { return PopupNumber_; }
    virtual void setPopupNumber(ePOPUP_NUMBER number) { PopupNumber_ = number; }

    // Arms the grant for the popup; false, and nothing changes, for POPUP_NONE. Every bonus button
    // passes false as the second argument, and true asks for nothing else. A request replacing a
    // pending one releases the replaced popup when it has left the stack already.
    bool fnWatchRewardADS(ePOPUP_NUMBER number, bool);
    // Counts the armed grant down; the fifth tick after the request grants it.
    void fnTick(float dt);

private:
    void fnGrant(ePOPUP_NUMBER number);

    ePOPUP_NUMBER PopupNumber_ = POPUP_NONE;
    int grantCountDown_ = 0;
};
