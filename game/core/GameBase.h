#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

namespace qm {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace qm

struct tagPETDATA;
class GamePlayMerge;

enum eGAME_STATE {
    GAME_STATE_BOOT = 0,
    GAME_STATE_SOUND = 1,
    GAME_STATE_DATA = 2,
    GAME_STATE_POPUP = 3,
    GAME_STATE_NOTIFICATION = 4,
    GAME_STATE_PLAY = 5,
};

// The steps of a play cycle, in the order fnCycle runs them.
enum class eCYCLE_STAGE {
    IdleTimer,
    Board,
    Tutorial,
    Timers,
    DelayedPet,
    PlayGamesRefresh,
    Popups,
    Hud,
    Ads,
    CommonActions,
    Sound,
};

// The root layer of the running game: walks the boot one state per frame, then owns the board and
// drives every subsystem from fnCycle. All touches and the back key arrive here.
class GameBase : public qm::Layer {
public:
    static GameBase* getShareGameBase();
    // Removes the board, the manager layers and the singletons the root owns, then the root itself.
    // With no root made, the singletons the root would own are deleted all the same.
    static void destroyShareGameBase();

    virtual bool getFullSlotCheck() const { return FullSlotCheck_; }
    virtual void setFullSlotCheck(bool value) { FullSlotCheck_ = value; }
    virtual float getAutoCreateTimeDecease() const { return AutoCreateTimeDecease_; }
    virtual void setAutoCreateTimeDecease(float value) { AutoCreateTimeDecease_ = value; }
    virtual int getPetCreateCountDown() const { return PetCreateCountDown_; }
    virtual void setPetCreateCountDown(int value) { PetCreateCountDown_ = value; }
    virtual tagPETDATA* getADSAddPet() const { return ADSAddPet_; }
    virtual void setADSAddPet(tagPETDATA* value) { ADSAddPet_ = value; }
    virtual int getGooglePopupUpdate() const { return GooglePopupUpdate_; }
    virtual void setGooglePopupUpdate(int value) { GooglePopupUpdate_ = value; }
    virtual float getNotActionTimer() const { return NotActionTimer_; }
    virtual void setNotActionTimer(float value) { NotActionTimer_ = value; }
    virtual float getRandomBuffBallonViewTime() const { return RandomBuffBallonViewTime_; }
    virtual void setRandomBuffBallonViewTime(float value) { RandomBuffBallonViewTime_ = value; }
    virtual float getGiftBoxPersentageUpgrade() const { return GiftBoxPersentageUpgrade_; }
    virtual void setGiftBoxPersentageUpgrade(float value) { GiftBoxPersentageUpgrade_ = value; }
    virtual int getADSViewPass() const { return ADSViewPass_; }
    virtual void setADSViewPass(int value) { ADSViewPass_ = value; }
    // Epoch seconds, in 64 bits like every time the game keeps.
    virtual std::int64_t getPauseTime() const { return PauseTime_; }
    virtual void setPauseTime(std::int64_t value) { PauseTime_ = value; }
    virtual bool getEncyclopediaNewOpen() const { return EncyclopediaNewOpen_; }
    virtual void setEncyclopediaNewOpen(bool value) { EncyclopediaNewOpen_ = value; }
    virtual float getNotificationOneHourLaterCoolTime() const { return NotificationOneHourLaterCoolTime_; }
    virtual void setNotificationOneHourLaterCoolTime(float value) {
        NotificationOneHourLaterCoolTime_ = value;
    }

    // Read-only views for the runner and the tests; the state changes only through fnCycle.
    eGAME_STATE getGameState() const { return state_; }
    GamePlayMerge* getGamePlayMerge() const { return board_.get(); }

    void fnCycle(float dt);
    // Called as each stage of a play cycle begins (a stage skipped this frame is not reported);
    // profilers and tests watch the cycle through it.
    void setCycleStageObserver(std::function<void(eCYCLE_STAGE)> observer) {
        cycleStageObserver_ = std::move(observer);
    }
    void fnChangeState(eGAME_STATE state);

    bool onTouchBegan(qm::Touch* touch, qm::Event* event);
    void onTouchMoved(qm::Touch* touch, qm::Event* event);
    void onTouchEnded(qm::Touch* touch, qm::Event* event);
    void onTouchCancelled(qm::Touch* touch, qm::Event* event);
    void onKeyReleased(qm::KeyCode code, qm::Event* event);

    // Forwarding to the board: each acts only in the play state with a visible board.
    bool fnAddPet(tagPETDATA* pet);
    void fnUpgradePet(qm::Vec2 mapPos, int unused, bool upgrade);
    void fnTileUpgrade();
    std::string fnGetCoinsPerSecond();
    void fnChangeBasicPet();
    void fnTutorialSetting();
    // The time away after a return from the background. A pending sign-in skip is used up instead;
    // while the tutorial runs or the title is shown nothing happens.
    void fnUpdateAsTimePasses(bool showPopup);
    bool fnTitleCheck() const;

    // The application's trips to the background: the pause is stamped on the way out; on the way
    // back the time away is credited when it was long enough and the buff timers lose it.
    void fnEnterBackground();
    void fnEnterForeground();

    // Cancels the daily reminders, of this version and of older ones, and the one-hour-later
    // reminder too while notices are off.
    void fnNotificationCancel();
    // The daily reminders at local noon of today (while it is still morning) and the next 7 days,
    // only while notices are on.
    void fnNotificationSetting();

protected:
    GameBase();
    ~GameBase() override;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    bool fnBoardPlayable() const;
    bool fnPopupsOwnTouch() const;
    void fnOneHourLaterNotificationRule();
    void fnEnterState(eGAME_STATE state);
    void fnEnterCycleStage(eCYCLE_STAGE stage) const;

    eGAME_STATE state_ = GAME_STATE_BOOT;
    qm::RefPtr<GamePlayMerge> board_;
    bool FullSlotCheck_ = false;
    float AutoCreateTimeDecease_ = 0.0f;
    int PetCreateCountDown_ = 0;
    tagPETDATA* ADSAddPet_ = nullptr;
    int GooglePopupUpdate_ = 0;
    float NotActionTimer_ = 0.0f;
    float RandomBuffBallonViewTime_ = -1.0f;
    float GiftBoxPersentageUpgrade_ = 0.0f;
    int ADSViewPass_ = 0;
    std::int64_t PauseTime_ = 0;
    bool EncyclopediaNewOpen_ = false;
    float NotificationOneHourLaterCoolTime_ = 120.0f;

    bool firstPlayCycleLogged_ = false;
    std::function<void(eCYCLE_STAGE)> cycleStageObserver_;
    std::shared_ptr<qm::EventListenerTouchOneByOne> touchListener_;
    std::shared_ptr<qm::EventListenerKeyboard> keyListener_;
};
