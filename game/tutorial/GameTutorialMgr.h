#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

enum eTUTORIAL_NUM {
    TUTORIAL_NONE = 0,
    // Not a step: fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) asks whether the tutorial is over.
    TUTORIAL_CHECK_FINISH = 1,
    TUTORIAL_STEP_2 = 2,
    TUTORIAL_STEP_3 = 3,
    TUTORIAL_STEP_4 = 4,
    TUTORIAL_STEP_5 = 5,
    TUTORIAL_STEP_6 = 6,
    TUTORIAL_STEP_7 = 7,
    TUTORIAL_STEP_8 = 8,
    TUTORIAL_STEP_9 = 9,
    TUTORIAL_STEP_10 = 10,
    TUTORIAL_STEP_11 = 11,
    TUTORIAL_STEP_12 = 12,
    TUTORIAL_STEP_13 = 13,
    TUTORIAL_STEP_14 = 14,
    TUTORIAL_STEP_15 = 15,
    TUTORIAL_FINISH = 10000,
};

// The tutorial's step number, shared by the board, the HUD and the popups, and stored under
// "Tutorial" after every change.
class GameTutorialMgr : public qm::Layer {
public:
    static GameTutorialMgr* getShareGameTutorialMgr();
    static void destroyShareGameTutorialMgr();

    virtual eTUTORIAL_NUM getTutorialNum() const { return TutorialNum_; }
    virtual void setTutorialNum(eTUTORIAL_NUM value) { TutorialNum_ = value; }
    virtual bool getTutorialTouchLock() const { return TutorialTouchLock_; }
    virtual void setTutorialTouchLock(bool value) { TutorialTouchLock_ = value; }

    // With TUTORIAL_CHECK_FINISH: whether the tutorial is finished. With any other step: whether it
    // is finished or standing exactly at that step.
    bool fnTutorialProgressCheck(eTUTORIAL_NUM step) const;
    // Moves forward to the step (never back), runs its entry actions, reports and stores it.
    void fnTutorialSetting(eTUTORIAL_NUM step);
    void fnTick(float dt);
    void fnTutorialTouchUnLock() { TutorialTouchLock_ = false; }

protected:
    GameTutorialMgr();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnStepEntry(eTUTORIAL_NUM step);

    eTUTORIAL_NUM TutorialNum_ = TUTORIAL_NONE;
    bool TutorialTouchLock_ = false;
    float stepTimer_ = 0.0f;
};
