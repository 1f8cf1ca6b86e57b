#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

#include "game/hud/GameUIMerge.h"

struct tagPETDATA;

// The facade through which every subsystem reaches the HUD. Most operations forward only while the
// HUD exists and is visible; otherwise they are dropped.
class GameUIMgr : public qm::Layer {
public:
    static GameUIMgr* getShareGameUIMgr();
    static void destroyShareGameUIMgr();

    // The income label must be rebuilt on the next HUD tick.
    virtual bool getUpdateCashPerSecond() const { return UpdateCashPerSecond_; }
    virtual void setUpdateCashPerSecond(bool value) { UpdateCashPerSecond_ = value; }

    void fnGameUIMergeCreate();
    void fnGameUIMergeDestroy();
    void fnTick(float dt);
    void fnUpdateEXP();
    void fnBasicPetChange();
    void fnMissionVisible(bool visible);
    void fnCashUpdateEffect(qm::Vec2 from, bool big);
    void fnNewPetAction(tagPETDATA* pet, qm::Vec2 from);
    void fnNotActionHandAction(bool start);
    bool fnGarbageClashAtTouch(qm::Touch* touch);
    void fnGarbageScale(float scale);
    void fnRandomBuffStartEffect(const std::string& frame, qm::Vec2 start);
    void fnTutorialSetting();
    // The free band between the HUD's top and bottom bars, as world heights.
    qm::Vec2 fnTopValue();
    qm::Vec2 fnBottomValue();

    // The HUD, or none before the title has gone and after the play state.
    GameUIMerge* getGameUIMerge() const { return hud_.get(); }

protected:
    GameUIMgr() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    // The HUD when it exists and is visible.
    GameUIMerge* fnShownHud() const;

    qm::RefPtr<GameUIMerge> hud_;
    bool UpdateCashPerSecond_ = true;
};
