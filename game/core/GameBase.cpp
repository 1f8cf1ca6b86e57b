/*
 * Moves the running game forward one frame at a time. The first five cycles each enter the next
 * boot state, so that sounds, tables, user data, popups and reminders are dealt with before the
 * board is made. From the sixth on, a cycle runs the host's callbacks and then ticks the board,
 * the tutorial, the timers and the managers in a fixed order; while the title is shown it stops
 * after the callbacks. A touch event goes to the popups or to the board, not to both. Teardown
 * stops the cycle and the listeners before it deletes what they use.
 */
#include "game/core/GameBase.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameCommonActionMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// A function-local static, so the holder exists from the first call on, whatever the order in
// which other files' statics are set up.
qm::RefPtr<GameBase>& shared() {
    static qm::RefPtr<GameBase> instance;
    return instance;
}

constexpr float kNotActionTimerCap = 5.0f;
// Seconds of play between two requests for the one-hour-later reminder, not the delay of the
// reminder itself.
constexpr float kOneHourLaterCoolTime = 120.0f;
constexpr int kDailyReminderDays = 7;
constexpr int kReminderHour = 12;
constexpr int kReminderTitleText = 656;
constexpr int kReminderFirstText = 657;
// The reminder texts are consecutive rows of the language table, 657 to 660, and the days take
// them in turn.
constexpr int kReminderTextCount = 4;
// Older versions scheduled their daily reminders under these two blocks of ids.
constexpr int kOlderReminderBlocks[] = {0, 100};
constexpr int kOlderRemindersPerBlock = 28;
constexpr const char* kOneHourLaterReminderId = "499";
// Longer than this away, a return from the background credits the time away.
constexpr std::int64_t kSilentAwaySeconds = 10;
constexpr int kBoardZOrder = 500;

// A seconds timer that counts down to exactly 0 and stays there; negative values are left alone.
void countDownToZero(float& timer, float dt) {
    // Landing on exactly 0 matters: fnOneHourLaterNotificationRule compares its cool time with
    // 0.0f. The balloon time starts at -1 and so stands still until someone sets it above 0.
    if (timer > 0.0f) {
        timer = std::max(0.0f, timer - dt);
    }
}

// A buff timer: above 0 it runs down by dt; at 0 or below it settles at 0.
void runDownBuff(float& timer, float dt) {
    // The last step may leave a value just below 0 for one cycle: 0.01 less a dt of 0.016 gives
    // -0.006, and the next call makes it 0. Readers should test for above 0, not for unequal to 0.
    if (timer > 0.0f) {
        timer -= dt;
    } else {
        timer = 0.0f;
    }
}

// A frame countdown: true on the frame it goes from 1 to 0.
bool frameCountDownEnds(int& frames) {
    // A count of 3 gives false (2 left), false (1 left), then true (0 left), so the event comes on
    // the third call. At 0 or below nothing is pending and the answer stays false.
    if (frames > 1) {
        --frames;
        return false;
    }
    if (frames == 1) {
        frames = 0;
        return true;
    }
    return false;
}

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

}  // namespace

// Makes the root on first use, and its constructor already schedules fnCycle and registers the
// listeners. A call after teardown therefore starts a new root in the boot state.
GameBase* GameBase::getShareGameBase() {
    if (!shared()) {
        shared() = qm::make<GameBase>();
    }
    return shared().get();
}

void GameBase::destroyShareGameBase() {
    // This local reference keeps the root alive until the function returns, after the singletons
    // have been deleted.
    qm::RefPtr<GameBase> root = std::move(shared());
    if (root) {
        // The cycle and the input handlers fetch singletons through getters that make them on
        // demand. Stopped later, they could bring back a singleton that was just deleted. The
        // board goes next, while the managers it works with still exist.
        root->unschedule("fnCycle");
        auto& dispatcher = qm::Director::getInstance().getEventDispatcher();
        dispatcher.removeListener(root->touchListener_);
        dispatcher.removeListener(root->keyListener_);
        if (root->board_) {
            root->board_->removeFromParentAndCleanup(true);
            root->board_.reset();
        }
    }
    // Without a root the singletons it owns may still have been made on their own; they go all the
    // same.
    GameTutorialMgr::destroyShareGameTutorialMgr();
    GamePopupMgr::destroyShareGamePopupMgr();
    GameUIMgr::destroyShareGameUIMgr();
    GameCommonActionMgr::destroyShareGameCommonActionMgr();
    GameImageMgr::destroyShareGameImageMgr();
    GameData::fnClassDestroy();
    GameNativeBridge::destroyShareGameNativeBridge();
    GameMath::destroyShareGameMath();
    GameSound::destroyShareGameSound();
    GameUserData::destroyShareGameUserData();
    GameADSMgr::destroyShareGameADSMgr();
    if (root) {
        root->removeFromParentAndCleanup(true);
    }
}

// The scheduled cycle and the listeners hold a bare this, so they must not outlive the root. That
// is why teardown removes both listeners by hand and the destructor unschedules the cycle once
// more.
GameBase::GameBase() {
    schedule([this](float dt) { fnCycle(dt); }, "fnCycle");

    auto& dispatcher = qm::Director::getInstance().getEventDispatcher();
    touchListener_ = std::make_shared<qm::EventListenerTouchOneByOne>();
    touchListener_->onTouchBegan = [this](qm::Touch* touch, qm::Event* event) {
        return onTouchBegan(touch, event);
    };
    touchListener_->onTouchMoved = [this](qm::Touch* touch, qm::Event* event) { onTouchMoved(touch, event); };
    touchListener_->onTouchEnded = [this](qm::Touch* touch, qm::Event* event) { onTouchEnded(touch, event); };
    touchListener_->onTouchCancelled = [this](qm::Touch* touch, qm::Event* event) {
        onTouchCancelled(touch, event);
    };
    dispatcher.addListenerWithSceneGraphPriority(touchListener_, this);

    keyListener_ = std::make_shared<qm::EventListenerKeyboard>();
    keyListener_->onKeyReleased = [this](qm::KeyCode code, qm::Event* event) { onKeyReleased(code, event); };
    dispatcher.addListenerWithSceneGraphPriority(keyListener_, this);
}

GameBase::~GameBase() {
    unschedule("fnCycle");
}

// One frame of the game. The order of the stages is part of the behaviour: a pet added by the
// countdown, for instance, gets its first board tick in the next cycle, since the board stage has
// already run.
void GameBase::fnCycle(float dt) {
    // One state per cycle, and nothing else in that cycle. If fnChangeState is called with an
    // earlier state, the following cycles walk forward from there to the play state again.
    if (state_ < GAME_STATE_PLAY) {
        fnChangeState(static_cast<eGAME_STATE>(state_ + 1));
        return;
    }
    if (!firstPlayCycleLogged_) {
        firstPlayCycleLogged_ = true;
        qm::log("### first play cycle ###");
    }
    // What the Java host's callbacks asked for since the last cycle, on this thread.
    qm::HostCallbackQueue::shared().runDue();
    // Under the title the whole rest of the cycle is skipped, so the timers, countdowns, popups
    // and ads stand still. The host's callbacks have already run by then.
    if (board_ && board_->fnTitleExist()) {
        return;
    }

    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    fnEnterCycleStage(eCYCLE_STAGE::IdleTimer);
    // The idle time is held at 0 during the tutorial, pauses at its current value while a popup is
    // open, and otherwise grows up to 5 seconds.
    if (!tutorialFinished()) {
        NotActionTimer_ = 0.0f;
    } else if (!popups->fnIsPopupOpen()) {
        NotActionTimer_ = std::min(NotActionTimer_ + dt, kNotActionTimerCap);
    }

    if (board_ && board_->isVisible()) {
        fnEnterCycleStage(eCYCLE_STAGE::Board);
        board_->fnTick(dt);
    }
    // Asked again instead of reusing the answer from above, so a tutorial that ends during the
    // board's tick is not ticked any more.
    if (!tutorialFinished()) {
        fnEnterCycleStage(eCYCLE_STAGE::Tutorial);
        GameTutorialMgr::getShareGameTutorialMgr()->fnTick(dt);
    }

    fnEnterCycleStage(eCYCLE_STAGE::Timers);
    countDownToZero(RandomBuffBallonViewTime_, dt);
    countDownToZero(NotificationOneHourLaterCoolTime_, dt);
    runDownBuff(AutoCreateTimeDecease_, dt);
    runDownBuff(GiftBoxPersentageUpgrade_, dt);

    // The delayed pet is dropped when the board cannot take it; only an accepted pet is counted.
    fnEnterCycleStage(eCYCLE_STAGE::DelayedPet);
    // The countdown stands first in the condition so that it runs even when no pet is set or the
    // board is hidden. A countdown that ends on a hidden board is used up and is not tried again.
    if (frameCountDownEnds(PetCreateCountDown_) && ADSAddPet_ != nullptr && fnBoardPlayable()) {
        fnOneHourLaterNotificationRule();
        if (board_->fnAddPet(ADSAddPet_)) {
            GameUserData::getShareGameUserData()->fnBuyPetCumulativeNumber();
            GameData::getShareGameData()->fnDailyMissionConditionCountUpdata(DAILY_MISSION_KIND_PET_ACQUIRED,
                                                                             1);
        }
    }
    fnEnterCycleStage(eCYCLE_STAGE::PlayGamesRefresh);
    if (frameCountDownEnds(GooglePopupUpdate_)) {
        popups->fnGamePopupGooglePlayUpdate();
    }

    fnEnterCycleStage(eCYCLE_STAGE::Popups);
    popups->fnTick(dt);
    fnEnterCycleStage(eCYCLE_STAGE::Hud);
    GameUIMgr::getShareGameUIMgr()->fnTick(dt);
    fnEnterCycleStage(eCYCLE_STAGE::Ads);
    GameADSMgr::getShareGameADSMgr()->fnTick(dt);
    fnEnterCycleStage(eCYCLE_STAGE::CommonActions);
    GameCommonActionMgr::getShareGameCommonActionMgr()->fnTick(dt);
    fnEnterCycleStage(eCYCLE_STAGE::Sound);
    GameSound::getShareGameSound()->fnVolumeTick(dt);
}

// Runs the observer inside the cycle, before the stage's own work, so a slow observer lengthens
// the frame.
void GameBase::fnEnterCycleStage(eCYCLE_STAGE stage) const {
    if (cycleStageObserver_) {
        cycleStageObserver_(stage);
    }
}

// Leaves the old state, then enters the new one. Asking for the current state does nothing, so a
// running board cannot be restarted by entering the play state twice.
void GameBase::fnChangeState(eGAME_STATE state) {
    if (state == state_) {
        return;
    }
    // The back key is shut off while the board and the HUD are taken down, and comes back before
    // the new state's work starts.
    keyListener_->setEnabled(false);
    if (state_ == GAME_STATE_PLAY) {
        if (board_) {
            board_->removeFromParentAndCleanup(true);
            board_.reset();
        }
        GameUIMgr::getShareGameUIMgr()->fnGameUIMergeDestroy();
    }
    // Set before fnEnterState, so code called while a state is being entered already sees the new
    // state.
    state_ = state;
    keyListener_->setEnabled(true);
    qm::log("### fnChangeState %d ###", static_cast<int>(state));
    fnEnterState(state);
}

void GameBase::fnEnterState(eGAME_STATE state) {
    switch (state) {
        case GAME_STATE_BOOT:
            break;
        case GAME_STATE_SOUND:
            GameNativeBridge::getShareGameNativeBridge()->fnPitchSoundLoad();
            break;
        case GAME_STATE_DATA:
            GameData::getShareGameData()->fnReadLanguageData();
            GameUserData::getShareGameUserData();
            // Read at boot, not on the first count: reading it on a new day records the day, and a
            // game played without a merge or a gift box would otherwise leave the day unrecorded, so
            // that the next start counts as a new day again.
            GameData::getShareGameData()->fnDailyMissionDataRead();
            break;
        case GAME_STATE_POPUP:
            GamePopupMgr::getShareGamePopupMgr();
            break;
        case GAME_STATE_NOTIFICATION:
            // Cancelling must come first: the older ids 1 to 28 include the ids 1 to 7 that
            // fnNotificationSetting uses, so the other order would delete the new reminders.
            fnNotificationCancel();
            fnNotificationSetting();
            break;
        case GAME_STATE_PLAY:
            if (GameUserData::getShareGameUserData()->getBGM()) {
                GameSound::getShareGameSound()->fnBGMPlay();
            }
            if (board_) {
                board_->removeFromParentAndCleanup(true);
            }
            board_ = GamePlayMerge::create();
            // The board is set up before it joins the scene; until addChild it is held by board_
            // alone.
            board_->fnInit();
            addChild(board_.get(), kBoardZOrder);
            break;
    }
}

// The common guard of the forwarding calls. It does not look at the title, so callers that need
// cells on the board must ask fnTitleExist as well.
bool GameBase::fnBoardPlayable() const {
    return state_ == GAME_STATE_PLAY && board_ && board_->isVisible();
}

// Decided anew for each touch event, not once per touch: if a popup opens while a finger is down,
// the end of that touch goes to the popup and not to the board. Under the title, popups do not
// take touches.
bool GameBase::fnPopupsOwnTouch() const {
    return board_ && !board_->fnTitleExist() && GamePopupMgr::getShareGamePopupMgr()->fnIsPopupOpen();
}

// Returns true in every case, so the touch is claimed whether or not the board is there to use it.
// In the play state a touch that no popup owns restarts the idle time, even when the board is
// hidden.
bool GameBase::onTouchBegan(qm::Touch* touch, qm::Event* /*event*/) {
    if (fnPopupsOwnTouch()) {
        return true;
    }
    if (state_ == GAME_STATE_PLAY) {
        if (board_ && board_->isVisible()) {
            board_->fnTouchBegin(touch);
        }
        NotActionTimer_ = 0.0f;
    }
    return true;
}

void GameBase::onTouchMoved(qm::Touch* touch, qm::Event* /*event*/) {
    if (fnPopupsOwnTouch()) {
        return;
    }
    if (state_ == GAME_STATE_PLAY) {
        if (board_ && board_->isVisible()) {
            board_->fnTouchMove(touch);
        }
        NotActionTimer_ = 0.0f;
    }
}

void GameBase::onTouchEnded(qm::Touch* touch, qm::Event* /*event*/) {
    if (fnPopupsOwnTouch()) {
        // Only the end of a touch can close a popup; its beginning and its moves are swallowed.
        GamePopupMgr::getShareGamePopupMgr()->fnOutSideTocuhClose(touch->getLocation());
        return;
    }
    if (state_ == GAME_STATE_PLAY) {
        if (board_ && board_->isVisible()) {
            board_->fnTouchEnd(touch);
        }
        NotActionTimer_ = 0.0f;
    }
}

void GameBase::onTouchCancelled(qm::Touch* /*touch*/, qm::Event* /*event*/) {}

void GameBase::onKeyReleased(qm::KeyCode code, qm::Event* /*event*/) {
    if (code == qm::KeyCode::KEY_BACK && board_ && !board_->fnTitleExist()) {
        GamePopupMgr::getShareGamePopupMgr()->fnBackKey();
    }
}

// Asks for the reminder at most once per 120 seconds of cycles. The cool time also starts at 120,
// so pets added in the first two minutes ask for nothing. With notices off the cool time stays at
// 0, and the first pet after they are turned on asks at once.
void GameBase::fnOneHourLaterNotificationRule() {
    if (NotificationOneHourLaterCoolTime_ == 0.0f && GameUserData::getShareGameUserData()->getNotice()) {
        GameNativeBridge::getShareGameNativeBridge()->fnLocalNitificationOneHourLateSettingJNI();
        NotificationOneHourLaterCoolTime_ = kOneHourLaterCoolTime;
    }
}

// False means that the board cannot be played or did not take the pet. The reminder rule runs
// before the board is asked, so a refused pet can start the cool time too.
bool GameBase::fnAddPet(tagPETDATA* pet) {
    if (!fnBoardPlayable()) {
        return false;
    }
    fnOneHourLaterNotificationRule();
    return board_->fnAddPet(pet);
}

void GameBase::fnUpgradePet(qm::Vec2 mapPos, int unused, bool upgrade) {
    if (fnBoardPlayable()) {
        board_->fnUpgradePet(mapPos, unused, upgrade);
    }
}

// The count of open tiles is raised in the play state even when the board is hidden; only the
// board's reload needs it visible.
void GameBase::fnTileUpgrade() {
    if (state_ != GAME_STATE_PLAY) {
        return;
    }
    GameUserData::getShareGameUserData()->fnOpenTileNumberUpdate();
    if (fnBoardPlayable()) {
        board_->fnOpenTileLoading();
    }
}

// An empty string, not a zero amount, is the answer without a playable board.
std::string GameBase::fnGetCoinsPerSecond() {
    return fnBoardPlayable() ? board_->fnGetCoinsPerSecond() : std::string();
}

// The HUD is told even when the board is hidden or missing.
void GameBase::fnChangeBasicPet() {
    if (fnBoardPlayable()) {
        board_->fnBasicPetChange();
    }
    GameUIMgr::getShareGameUIMgr()->fnBasicPetChange();
}

void GameBase::fnTutorialSetting() {
    if (!tutorialFinished() && fnBoardPlayable()) {
        board_->fnTutorialSetting();
    }
}

void GameBase::fnUpdateAsTimePasses(bool showPopup) {
    // The skip belongs to the one return after the sign-in screen, whatever that return brings.
    if (ADSViewPass_ != 0) {
        ADSViewPass_ = 0;
        return;
    }
    // Under the title the board has no cells yet; leaving the title credits the time away itself.
    if (tutorialFinished() && fnBoardPlayable() && !board_->fnTitleExist()) {
        board_->fnUpdateAsTimePasses(showPopup);
    }
}

bool GameBase::fnTitleCheck() const {
    return state_ == GAME_STATE_PLAY && board_ && board_->fnTitleExist();
}

void GameBase::fnEnterBackground() {
    PauseTime_ = qm::Clock::shared().now();
}

void GameBase::fnEnterForeground() {
    // Exactly 10 seconds away still counts as a quick return, while 11 credits the time.
    // PauseTime_ must have been stamped by fnEnterBackground first, as the difference is taken
    // from it.
    if (qm::Clock::shared().now() - PauseTime_ > kSilentAwaySeconds) {
        fnUpdateAsTimePasses(false);
    } else {
        // A quick return from the sign-in screen uses its skip up as well.
        ADSViewPass_ = 0;
    }
    GameUserData::getShareGameUserData()->fnResumeBuffTimeUpdate();
}

void GameBase::fnNotificationCancel() {
    GameNativeBridge* bridge = GameNativeBridge::getShareGameNativeBridge();
    // This version's ids are 0 to 7: 0, then the start of the first older block.
    bridge->fnLocalNotificationCancelJNI("0");
    // Covers ids 1 to 28 and 101 to 128. Cancelling is by id alone, so any new range of reminder
    // ids has to be added here too.
    for (int block : kOlderReminderBlocks) {
        for (int id = 1; id <= kOlderRemindersPerBlock; ++id) {
            bridge->fnLocalNotificationCancelJNI(qm::format("%d", block + id));
        }
    }
    if (!GameUserData::getShareGameUserData()->getNotice()) {
        bridge->fnLocalNotificationCancelJNI(kOneHourLaterReminderId);
    }
}

void GameBase::fnNotificationSetting() {
    if (!GameUserData::getShareGameUserData()->getNotice()) {
        return;
    }
    const qm::Clock& clock = qm::Clock::shared();
    const std::tm today = clock.localNow();
    GameData* data = GameData::getShareGameData();
    GameNativeBridge* bridge = GameNativeBridge::getShareGameNativeBridge();
    const std::string title = data->fnFindLanguageByIndex(kReminderTitleText);
    // At 9:00 the loop runs from day 0 to day 7 and sets eight reminders; at 12:00 or later it
    // starts with tomorrow and sets seven, since today's noon is already past.
    const int firstDay = today.tm_hour >= kReminderHour ? 1 : 0;
    for (int day = firstDay; day <= kDailyReminderDays; ++day) {
        // Noon by the calendar, so a change of daylight saving during the week keeps it at noon; the
        // seconds of the current minute stay.
        std::tm noon = today;
        // The day may run past the end of the month, such as 30 + 3 = 33; fromLocalTime has to
        // carry it into the next month.
        noon.tm_mday += day;
        noon.tm_hour = kReminderHour;
        noon.tm_min = 0;
        const std::int64_t fireAt = clock.fromLocalTime(noon);
        // The day number is also the reminder's id, so a later run addresses the same ids again.
        // The text is row 657 + day % 4: day 1 takes 658, day 4 takes 657 and day 7 takes 660.
        bridge->fnLocalNotificationSettingJNI(
            title, data->fnFindLanguageByIndex(kReminderFirstText + day % kReminderTextCount),
            qm::format("%d", day), qm::format("%lld", static_cast<long long>(fireAt)));
    }
}
