/*
 * Holds the current tutorial step and makes the board, the HUD and the popups follow it.
 * fnTutorialSetting is the way forward: it records the step, runs its entry actions, sends an
 * analytics value for some steps and writes the number to the settings store. Steps 3 and 12 end
 * by themselves: their entry sets one shared timer, which fnTick counts down before it moves on to
 * step 4 or 13.
 */
#include "game/tutorial/GameTutorialMgr.h"

#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/popups/GamePopupMgr.h"

namespace {

qm::RefPtr<GameTutorialMgr>& shared() {
    static qm::RefPtr<GameTutorialMgr> instance;
    return instance;
}

constexpr int kTutorialZOrder = 3000;
constexpr const char* kTutorialKey = "Tutorial";
constexpr float kStep3Duration = 5.0f;
constexpr float kStep12Duration = 1.0f;
constexpr float kBalloonDelayAfterTutorial = 60.0f;

// The analytics value sent on entering a step; null for the steps that send none.
const char* stepEvent(eTUTORIAL_NUM step) {
    switch (step) {
        case TUTORIAL_STEP_2:
            return "1";
        // The values count the reporting steps, not the step numbers: step 4 is the second to
        // report and sends "2".
        case TUTORIAL_STEP_4:
            return "2";
        case TUTORIAL_STEP_5:
            return "3";
        case TUTORIAL_STEP_7:
            return "4";
        case TUTORIAL_STEP_8:
            return "5";
        case TUTORIAL_STEP_10:
            return "6";
        case TUTORIAL_STEP_13:
            return "7";
        case TUTORIAL_STEP_14:
            return "8";
        case TUTORIAL_STEP_15:
            return "9";
        case TUTORIAL_FINISH:
            return "10";
        default:
            return nullptr;
    }
}

}  // namespace

GameTutorialMgr* GameTutorialMgr::getShareGameTutorialMgr() {
    if (!shared()) {
        // The shared slot is filled before GameBase is asked for, so a call back into this
        // function from there gets the same manager.
        shared() = qm::make<GameTutorialMgr>();
        GameBase::getShareGameBase()->addChild(shared().get(), kTutorialZOrder);
    }
    return shared().get();
}

void GameTutorialMgr::destroyShareGameTutorialMgr() {
    // The local reference keeps the manager alive while its parent lets go of it.
    qm::RefPtr<GameTutorialMgr> manager = std::move(shared());
    if (manager) {
        manager->removeFromParentAndCleanup(true);
    }
}

// Any stored step counts as finished: a tutorial interrupted after the title is not shown again.
GameTutorialMgr::GameTutorialMgr()
    : TutorialNum_(qm::SettingsStore::shared().getIntegerForKey(kTutorialKey) != 0 ? TUTORIAL_FINISH
                                                                                   : TUTORIAL_NONE) {}

bool GameTutorialMgr::fnTutorialProgressCheck(eTUTORIAL_NUM step) const {
    if (TutorialNum_ == TUTORIAL_FINISH) {
        return true;
    }
    // At step 5 only a question about step 5 is true; step 4 is already false. The two bounds keep
    // the values that are not steps from matching, such as TUTORIAL_NONE before the tutorial has
    // begun.
    return step > TUTORIAL_CHECK_FINISH && step != TUTORIAL_FINISH && step == TutorialNum_;
}

void GameTutorialMgr::fnTutorialSetting(eTUTORIAL_NUM step) {
    // At step 5, a request for 5 or 3 does nothing, so callers may repeat a request without
    // running the entry actions or sending the event twice.
    if (step <= TutorialNum_) {
        return;
    }
    // Set before the entry actions, so that the board, HUD and popups called from there read the
    // new step.
    TutorialNum_ = step;
    fnStepEntry(step);
    if (const char* event = stepEvent(step)) {
        GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog(
            "Tuttorial_Event", "Tuttorial_Event", event, nullptr, nullptr, nullptr, nullptr);
    }
    qm::SettingsStore& store = qm::SettingsStore::shared();
    store.setIntegerForKey(kTutorialKey, static_cast<int>(step));
    store.flush();
}

void GameTutorialMgr::fnStepEntry(eTUTORIAL_NUM step) {
    GameBase* root = GameBase::getShareGameBase();
    GameUIMgr* hud = GameUIMgr::getShareGameUIMgr();
    switch (step) {
        case TUTORIAL_STEP_2:
            root->fnTutorialSetting();
            hud->fnTutorialSetting();
            // No later step entry releases this lock; it takes fnTutorialTouchUnLock or
            // setTutorialTouchLock.
            TutorialTouchLock_ = true;
            break;
        case TUTORIAL_STEP_3:
            root->fnTutorialSetting();
            hud->fnTutorialSetting();
            stepTimer_ = kStep3Duration;
            break;
        case TUTORIAL_STEP_4:
        case TUTORIAL_STEP_8:
        case TUTORIAL_STEP_9:
            hud->fnTutorialSetting();
            break;
        case TUTORIAL_STEP_5:
            hud->fnTutorialSetting();
            GamePopupMgr::getShareGamePopupMgr()->fnGamePopupTutorial();
            break;
        case TUTORIAL_STEP_6:
            GamePopupMgr::getShareGamePopupMgr()->fnGamePopupTutorial();
            root->fnTutorialSetting();
            break;
        case TUTORIAL_STEP_7:
        case TUTORIAL_STEP_15:
            GamePopupMgr::getShareGamePopupMgr()->fnGamePopupTutorial();
            break;
        case TUTORIAL_STEP_12:
            stepTimer_ = kStep12Duration;
            break;
        case TUTORIAL_STEP_13:
        case TUTORIAL_STEP_14:
            root->fnTutorialSetting();
            break;
        case TUTORIAL_FINISH:
            // Reached only on the move to the finish. A start with a stored step sets the finish
            // in the constructor and leaves the balloon time alone.
            root->setRandomBuffBallonViewTime(kBalloonDelayAfterTutorial);
            break;
        default:
            break;
    }
}

void GameTutorialMgr::fnTick(float dt) {
    // If something else leaves step 3 early, the rest of its time stays in the timer unused until
    // step 12 sets it anew.
    if (TutorialNum_ != TUTORIAL_STEP_3 && TutorialNum_ != TUTORIAL_STEP_12) {
        return;
    }
    if (stepTimer_ <= 0.0f) {
        return;
    }
    stepTimer_ -= dt;
    if (stepTimer_ <= 0.0f) {
        // With 0.01 s left and a tick of 0.016 s the timer would stand at -0.006. It is cleared
        // before the move, so that a time set by the next step's entry would not be wiped out.
        stepTimer_ = 0.0f;
        fnTutorialSetting(TutorialNum_ == TUTORIAL_STEP_3 ? TUTORIAL_STEP_4 : TUTORIAL_STEP_13);
    }
}
