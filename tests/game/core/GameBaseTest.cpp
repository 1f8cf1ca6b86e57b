/*
 * Checks the root node of the game: its boot, the stages of its play cycle, the way input reaches
 * it, and its replacement by a new root. The boot enters one state per frame, and the timers start
 * only when the title has left. The tests therefore count frames exactly, at 60 per second, and
 * set timers and counters through the root to values that run out within a few of them. Results
 * are read from the root, the settings store, the log and the recorded calls to host and audio.
 */
#include "game/core/GameBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/board/GamePlayMerge.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::test::GameHarness;
using qm::test::HarnessOptions;
using qm::test::returningPlayer;

// A returning player whose open tiles all hold gift boxes, so the board refuses every new pet.
HarnessOptions returningPlayerWithFullBoard() {
    HarnessOptions options;
    // The store is filled before the game boots, so the board finds these pets when it loads its
    // save.
    options.presetStore = [](qm::SettingsStore& store) {
        store.setIntegerForKey("Tutorial", 10000);
        std::string save;
        for (int cell = 0; cell < 100; ++cell) {
            // Entries are joined by '#' and their fields by '!', so the text begins
            // "0!999!5#1!999!5". The first entry gets no separator in front.
            save += (cell == 0 ? "" : "#") + std::to_string(cell) + "!999!5";
        }
        store.setStringForKey("SaveData", save);
    };
    return options;
}

std::string textArg(const qm::JavaCall& call, std::size_t index) {
    // A missing argument or one that is not text throws, which fails the test instead of comparing
    // a made-up value.
    return std::get<std::string>(call.args.at(index));
}

// Returns the first child with that order, or null if there is none. The boot test uses the null
// to show that the popups are not attached yet.
qm::Node* childWithZOrder(qm::Node& parent, int z) {
    for (qm::Node* child : parent.getChildren()) {
        if (child->getLocalZOrder() == z) {
            return child;
        }
    }
    return nullptr;
}

// The boot: five frames, one state each, then play cycles.
TEST(GameBaseBootTest, EachOfTheFiveBootFramesEntersOneStateWithItsAction) {
    GameHarness harness;
    harness.launch();
    EXPECT_TRUE(qm::Log::contains("### mainscene.cpp ###"));
    GameBase& root = harness.root();
    ASSERT_EQ(root.getParent(), qm::Director::getInstance().getRunningScene());
    // The launch alone attaches the root but enters no state; that takes the first frame.
    EXPECT_EQ(root.getGameState(), GAME_STATE_BOOT);

    harness.step();
    EXPECT_EQ(root.getGameState(), GAME_STATE_SOUND);
    EXPECT_EQ(harness.hostCalls("fnSoundLoadJNI").size(), 1u);
    // The first start settings belong to the next state, so the sound step must not have written
    // them.
    EXPECT_FALSE(harness.store().hasKey("UserFirstSetting"));

    harness.step();
    EXPECT_EQ(root.getGameState(), GAME_STATE_DATA);
    EXPECT_TRUE(harness.store().getBoolForKey("UserFirstSetting"));
    // The tables are loaded in this step. Text 656 is the one the one hour reminder shows later.
    EXPECT_FALSE(GameData::getShareGameData()->fnFindLanguageByIndex(656).empty());
    EXPECT_EQ(childWithZOrder(root, 2000), nullptr);

    harness.step();
    EXPECT_EQ(root.getGameState(), GAME_STATE_POPUP);
    EXPECT_EQ(childWithZOrder(root, 2000), GamePopupMgr::getShareGamePopupMgr());
    EXPECT_TRUE(harness.hostCalls("fnNotificationCancelJNI").empty());

    harness.step();
    EXPECT_EQ(root.getGameState(), GAME_STATE_NOTIFICATION);
    EXPECT_EQ(harness.hostCalls("fnNotificationCancelJNI").size(), 57u);
    EXPECT_EQ(harness.hostCalls("fnNotificationSettingJNI").size(), 8u);
    // The board does not exist before the play state, so code that runs earlier has to cope with a
    // null here.
    EXPECT_EQ(root.getGamePlayMerge(), nullptr);

    harness.step();
    EXPECT_EQ(root.getGameState(), GAME_STATE_PLAY);
    ASSERT_NE(root.getGamePlayMerge(), nullptr);
    EXPECT_EQ(root.getGamePlayMerge()->getParent(), &root);
    // The board's order is lower than the 2000 of the popups.
    EXPECT_EQ(root.getGamePlayMerge()->getLocalZOrder(), 500);
    EXPECT_TRUE(root.fnTitleCheck());
    const auto music = harness.audio().callsOf(qm::AudioOp::PlayBackgroundMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].path, "sound/BGM.ogg");
    EXPECT_TRUE(music[0].loop);

    for (int state = 1; state <= 5; ++state) {
        EXPECT_TRUE(qm::Log::contains(qm::format("### fnChangeState %d ###", state))) << state;
    }
    // The frame that enters the play state does not run a cycle yet; the first one comes with the
    // next frame.
    EXPECT_FALSE(qm::Log::contains("### first play cycle ###"));
    harness.step();
    EXPECT_TRUE(qm::Log::contains("### first play cycle ###"));
    EXPECT_EQ(root.getGameState(), GAME_STATE_PLAY);
}

// The data step reads the daily missions, which records a new day: a game played without a merge or
// a gift box (nothing counted) still leaves the day recorded, and a start an hour later is the same
// day: no attendance, no reset of the day's progress.
TEST(GameBaseBootTest, TheDataStepReadsTheDailyMissionsSoTheDayIsRecorded) {
    HarnessOptions options;  // 2024-03-05 09:30 UTC
    // The start time is copied into the function, because the function is itself stored in the
    // options it would otherwise refer to.
    options.presetStore = [start = options.startTime](qm::SettingsStore& store) {
        store.setBoolForKey("UserFirstSetting", true);
        store.setIntegerForKey("Tutorial", 10000);
        // Exactly one day before the start, matching the stored date of 4 March, so the boot sees
        // a new day that follows the last one.
        store.setIntegerForKey("LastLoginTimestamp", static_cast<int>(start - 86400));
        store.setIntegerForKey("LastLoginDay", 4);
        store.setIntegerForKey("LastLoginDate", 20240304);
        store.setIntegerForKey("AttenceCount", 3);
        // Progress left over from the day before, which the new day must clear.
        store.setIntegerForKey("DailyMission_3_Count", 9);
    };
    GameHarness harness(options);
    harness.launch();
    // The first frame enters the sound state, the second the data state, where the missions are
    // read.
    harness.step(2);
    ASSERT_EQ(harness.root().getGameState(), GAME_STATE_DATA);
    EXPECT_EQ(harness.store().getIntegerForKey("AttenceCount"), 4);
    EXPECT_EQ(harness.store().getIntegerForKey("LastLoginDate"), 20240305);
    EXPECT_EQ(harness.store().getIntegerForKey("DailyMission_3_Count"), 0);

    // Some play without anything counted, then a start an hour later.
    harness.step(3);
    harness.leaveTitle();
    harness.runFor(2.0);
    harness.store().setIntegerForKey("DailyMission_3_Count", 2);
    // The restart reads the store again, so the value has to be written out before it.
    harness.store().flush();
    qm::Clock::shared().advance(3600);
    harness.restart();
    harness.launch();
    harness.step(2);
    EXPECT_EQ(harness.store().getIntegerForKey("AttenceCount"), 4);
    EXPECT_EQ(harness.store().getIntegerForKey("DailyMission_3_Count"), 2);
}

TEST(GameBaseBootTest, MusicSwitchedOffStaysSilent) {
    HarnessOptions options;
    options.presetStore = [](qm::SettingsStore& store) {
        // The data step sets this flag on a first start. Setting it beforehand makes this a later
        // start, where the stored music choice is what counts.
        store.setBoolForKey("UserFirstSetting", true);
        store.setBoolForKey("BGM", false);
    };
    GameHarness harness(options);
    harness.bootToTitle();
    EXPECT_EQ(harness.root().getGameState(), GAME_STATE_PLAY);
    EXPECT_TRUE(harness.audio().callsOf(qm::AudioOp::PlayBackgroundMusic).empty());
}

TEST(GameBaseBootTest, TheTitleHoldsEveryTimerOfTheCycle) {
    GameHarness harness(returningPlayer());
    harness.bootToTitle();
    GameBase& root = harness.root();
    // The values are small enough to run out within the 60 frames below: the counters need 3 and 2
    // frames, the half second timers 30. If the title did not hold them, they would be at 0.
    root.setPetCreateCountDown(3);
    root.setGooglePopupUpdate(2);
    root.setRandomBuffBallonViewTime(0.5f);
    root.setAutoCreateTimeDecease(0.5f);
    root.setGiftBoxPersentageUpgrade(0.5f);
    root.setNotActionTimer(1.0f);
    const float coolTime = root.getNotificationOneHourLaterCoolTime();

    harness.step(60);
    EXPECT_TRUE(root.fnTitleCheck());
    EXPECT_EQ(root.getPetCreateCountDown(), 3);
    EXPECT_EQ(root.getGooglePopupUpdate(), 2);
    EXPECT_FLOAT_EQ(root.getRandomBuffBallonViewTime(), 0.5f);
    EXPECT_FLOAT_EQ(root.getAutoCreateTimeDecease(), 0.5f);
    EXPECT_FLOAT_EQ(root.getGiftBoxPersentageUpgrade(), 0.5f);
    EXPECT_FLOAT_EQ(root.getNotActionTimer(), 1.0f);
    EXPECT_FLOAT_EQ(root.getNotificationOneHourLaterCoolTime(), coolTime);

    harness.leaveTitle();
    harness.step(60);
    EXPECT_EQ(root.getPetCreateCountDown(), 0);
    EXPECT_EQ(root.getGooglePopupUpdate(), 0);
    EXPECT_FLOAT_EQ(root.getRandomBuffBallonViewTime(), 0.0f);
    EXPECT_FLOAT_EQ(root.getAutoCreateTimeDecease(), 0.0f);
    // This timer is much longer than the second that has passed, so it can only be expected to
    // have become smaller.
    EXPECT_LT(root.getNotificationOneHourLaterCoolTime(), coolTime);
}

TEST(GameBaseBootTest, TheTitleLeavesByItselfAfterItsDelay) {
    GameHarness harness(returningPlayer());
    harness.bootToTitle();
    // 3.9375 s is 236.25 frames; the record is freed 0.4 s (24 frames) after the fade began.
    harness.step(236);
    EXPECT_TRUE(harness.root().fnTitleCheck());
    // The fade begins on frame 237. Twenty frames later the record still exists, and six more pass
    // the 24 frames after which it is freed.
    harness.step(1 + 20);
    EXPECT_TRUE(harness.root().fnTitleCheck());
    // The time is already stored when the title starts to leave, not only when it is gone.
    EXPECT_TRUE(harness.store().hasKey("SaveTime"));
    harness.step(6);
    EXPECT_FALSE(harness.root().fnTitleCheck());
}

// The cycle after the title.
class GameBaseCycleTest : public ::testing::Test {
protected:
    // The options are a parameter so that a derived fixture can boot with another store while
    // keeping the same setup.
    explicit GameBaseCycleTest(HarnessOptions options = returningPlayer()) : harness(std::move(options)) {}
    void SetUp() override { harness.bootToPlay(); }

    GameBase& root() { return harness.root(); }
    tagPETDATA* basicPet() { return GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC); }

    GameHarness harness;
};

// The same cycle on a board without room, where adding a pet fails and leads to the one hour
// reminder instead.
class GameBaseFullBoardCycleTest : public GameBaseCycleTest {
protected:
    GameBaseFullBoardCycleTest() : GameBaseCycleTest(returningPlayerWithFullBoard()) {}
};

// One frame runs one cycle, and an observer writes down the stages it passes. The board takes its
// turn only while visible, and the tutorial only while it is running. The other stages come in
// every case in the same order, with the idle timer first. Other tests here rest on that order,
// for example on the timers running before the delayed pet.
TEST_F(GameBaseCycleTest, StagesRunInTheirFixedOrder) {
    using S = eCYCLE_STAGE;
    struct Case {
        const char* name;
        bool tutorialRunning;
        bool boardVisible;
        std::vector<S> stages;
    };
    const std::vector<S> tail{S::Timers, S::DelayedPet, S::PlayGamesRefresh, S::Popups,
                              S::Hud,    S::Ads,        S::CommonActions,    S::Sound};
    // Takes the leading stages by value and appends the common tail to that copy, so each case
    // lists only what differs.
    const auto with = [&tail](std::vector<S> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Case cases[] = {
        {"tutorial finished", false, true, with({S::IdleTimer, S::Board})},
        {"tutorial running", true, true, with({S::IdleTimer, S::Board, S::Tutorial})},
        {"board hidden", false, false, with({S::IdleTimer})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(c.tutorialRunning ? TUTORIAL_STEP_4
                                                                                     : TUTORIAL_FINISH);
        root().getGamePlayMerge()->setVisible(c.boardVisible);
        std::vector<S> stages;
        // The observer refers to a list that lives for one round only. The next round replaces it
        // before its frame runs.
        root().setCycleStageObserver([&stages](S stage) { stages.push_back(stage); });
        harness.step();
        EXPECT_EQ(stages, c.stages);
    }
    // After the loop the last list no longer exists, so the observer must go before another frame
    // could call it.
    root().setCycleStageObserver(nullptr);
}

TEST_F(GameBaseCycleTest, TheIdleTimerGrowsToFiveOnlyWithoutPopupAfterTheTutorial) {
    harness.step(60);
    // Sixty additions of 1/60 leave a small rounding error, so an exact comparison would be too
    // strict here. The value at the upper limit can be compared exactly.
    EXPECT_NEAR(root().getNotActionTimer(), 1.0f, 1e-3);
    // Six seconds have passed in all, and the timer stops at 5.
    harness.step(300);
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 5.0f);

    root().setNotActionTimer(2.0f);
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_OPTION);
    harness.step(30);
    // An open popup holds the timer where it is; it does not reset it.
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 2.0f);

    // The popup is still open, so this also shows that a running tutorial sets the timer to 0
    // regardless of it.
    GameTutorialMgr::getShareGameTutorialMgr()->setTutorialNum(TUTORIAL_STEP_4);
    harness.step();
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 0.0f);
}

TEST_F(GameBaseCycleTest, SecondTimersStopAtZeroAndBuffTimersSettleThere) {
    struct Case {
        float start;
        float afterOneFrame;
        float afterTwoFrames;
    };
    const float dt = 1.0f / 60.0f;
    // A countdown stops at exactly 0; a negative one is left alone.
    for (const Case& c :
         {Case{0.01f, 0.0f, 0.0f}, Case{1.0f, 1.0f - dt, 1.0f - 2 * dt}, Case{-1.0f, -1.0f, -1.0f}}) {
        // One frame takes about 0.0167 s. From 0.01 that would give -0.0067, which these two
        // timers cut to 0 within the same frame.
        root().setRandomBuffBallonViewTime(c.start);
        root().setNotificationOneHourLaterCoolTime(c.start);
        harness.step();
        EXPECT_FLOAT_EQ(root().getRandomBuffBallonViewTime(), c.afterOneFrame) << c.start;
        EXPECT_FLOAT_EQ(root().getNotificationOneHourLaterCoolTime(), c.afterOneFrame) << c.start;
        harness.step();
        EXPECT_FLOAT_EQ(root().getRandomBuffBallonViewTime(), c.afterTwoFrames) << c.start;
    }
    // A buff timer may dip below 0 for one frame; the next frame sets it to 0, negatives included.
    for (const Case& c : {Case{0.01f, 0.01f - dt, 0.0f}, Case{-3.0f, 0.0f, 0.0f}}) {
        // The buff timers keep the -0.0067 until the next frame. Code that reads them has to treat
        // a value below 0 as run out.
        root().setAutoCreateTimeDecease(c.start);
        root().setGiftBoxPersentageUpgrade(c.start);
        harness.step();
        EXPECT_FLOAT_EQ(root().getAutoCreateTimeDecease(), c.afterOneFrame) << c.start;
        EXPECT_FLOAT_EQ(root().getGiftBoxPersentageUpgrade(), c.afterOneFrame) << c.start;
        harness.step();
        EXPECT_FLOAT_EQ(root().getAutoCreateTimeDecease(), c.afterTwoFrames) << c.start;
    }
}

TEST_F(GameBaseFullBoardCycleTest, TheDelayedPetComesOnTheCountedFrameAndMovesNoCounterWhenRefused) {
    for (int countDown : {3, 1}) {
        // The records are cleared in each round so that the reminder counted below belongs to this
        // round.
        harness.host().clearRecords();
        root().setADSAddPet(basicPet());
        // With no cool time left, the refused pet sends a reminder at once. That call shows on
        // which frame the board was asked.
        root().setNotificationOneHourLaterCoolTime(0.0f);
        root().setPetCreateCountDown(countDown);
        // Stops one frame short of the end. For a countdown of 1 this runs no frame at all.
        harness.step(countDown - 1);
        EXPECT_EQ(root().getPetCreateCountDown(), 1) << countDown;
        EXPECT_TRUE(harness.hostCalls("fnNotificationOneHourSetting").empty()) << countDown;

        harness.step();
        EXPECT_EQ(root().getPetCreateCountDown(), 0);
        EXPECT_EQ(harness.hostCalls("fnNotificationOneHourSetting").size(), 1u) << countDown;
        // The reminder starts its cool time anew. It is still exactly 120 because the timers stage
        // of this frame ran before the delayed pet.
        EXPECT_FLOAT_EQ(root().getNotificationOneHourLaterCoolTime(), 120.0f);
        // The board refused the pet: nothing is counted and ADSAddPet is kept.
        EXPECT_EQ(harness.store().getIntegerForKey("BuyPetCumulativeNumber"), 0);
        // Keeping the pet after a refusal means that it is not lost to the player.
        EXPECT_EQ(root().getADSAddPet(), basicPet());
    }
}

TEST_F(GameBaseCycleTest, TheDelayedPetNeedsAPetRow) {
    root().setNotificationOneHourLaterCoolTime(0.0f);
    // No pet has been set here. The countdown still has to reach 0, without trying to add
    // anything.
    root().setPetCreateCountDown(1);
    harness.step();
    EXPECT_EQ(root().getPetCreateCountDown(), 0);
    EXPECT_TRUE(harness.hostCalls("fnNotificationOneHourSetting").empty());
}

TEST_F(GameBaseCycleTest, ThePlayGamesRefreshCountsFiveFrames) {
    root().setGooglePopupUpdate(5);
    harness.step(4);
    EXPECT_EQ(root().getGooglePopupUpdate(), 1);
    harness.step();
    EXPECT_EQ(root().getGooglePopupUpdate(), 0);
    // One frame more than needed, to show that the counter stays at 0 and does not go below.
    harness.step();
    EXPECT_EQ(root().getGooglePopupUpdate(), 0);
}

TEST_F(GameBaseFullBoardCycleTest, TheOneHourReminderWaitsForItsCoolTime) {
    // While the cool time runs, the pet is refused as usual but no reminder goes out.
    root().setNotificationOneHourLaterCoolTime(30.0f);
    EXPECT_FALSE(root().fnAddPet(basicPet()));
    EXPECT_TRUE(harness.hostCalls("fnNotificationOneHourSetting").empty());

    root().setNotificationOneHourLaterCoolTime(0.0f);
    EXPECT_FALSE(root().fnAddPet(basicPet()));
    // The first refusal has restarted the cool time and no frame runs in between, so this second
    // one must stay silent. That is why exactly one reminder is expected.
    EXPECT_FALSE(root().fnAddPet(basicPet()));
    const auto reminders = harness.hostCalls("fnNotificationOneHourSetting");
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(textArg(reminders[0], 0), GameData::getShareGameData()->fnFindLanguageByIndex(656));
    EXPECT_EQ(textArg(reminders[0], 2), "499");
}

TEST_F(GameBaseCycleTest, TouchesResetTheIdleTimerUnlessAPopupOwnsThem) {
    // The middle of the 720 by 1280 design area, converted because touches are given in world
    // space.
    const qm::Vec2 point = GameHarness::designToWorld(qm::Vec2(360, 640));
    root().setNotActionTimer(3.0f);
    harness.touchBegan(point);
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 0.0f);
    root().setNotActionTimer(3.0f);
    harness.touchMoved(point);
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 0.0f);
    root().setNotActionTimer(3.0f);
    harness.touchEnded(point);
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 0.0f);

    // With the close-up open the popups own the touch, and its end closes the close-up.
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_CLOSER_LOOK);
    root().setNotActionTimer(3.0f);
    harness.touchBegan(point);
    harness.touchMoved(point);
    // Beginning and moving a touch must leave the close-up open; only the end closes it.
    EXPECT_EQ(harness.popupStack(), std::vector<int>{POPUP_CLOSER_LOOK});
    harness.touchEnded(point);
    EXPECT_TRUE(harness.popupStack().empty());
    // No frame has run since the value was set, so any change could only have come from the touch
    // itself.
    EXPECT_FLOAT_EQ(root().getNotActionTimer(), 3.0f);
}

TEST_F(GameBaseCycleTest, BackKeyGoesToThePopups) {
    // Without an open popup the key asks whether to leave the game. Pressed again, it closes that
    // question instead of opening another.
    harness.backKey();
    EXPECT_EQ(harness.popupStack(), std::vector<int>{POPUP_EXIT});
    harness.backKey();
    EXPECT_TRUE(harness.popupStack().empty());
}

TEST(GameBaseInputTest, UnderTheTitleTheBackKeyIsIgnoredAndTouchesAreNotThePopups) {
    GameHarness harness(returningPlayer());
    harness.bootToTitle();
    harness.backKey();
    EXPECT_TRUE(harness.popupStack().empty());

    // In play a tap would close the close-up and leave the idle timer alone. Under the title both
    // are the other way round: the popup stays and the timer is reset.
    GamePopupMgr::getShareGamePopupMgr()->fnOpenPopup(POPUP_CLOSER_LOOK);
    harness.root().setNotActionTimer(3.0f);
    harness.tap(GameHarness::designToWorld(qm::Vec2(360, 640)));
    EXPECT_EQ(harness.popupStack(), std::vector<int>{POPUP_CLOSER_LOOK});
    EXPECT_FLOAT_EQ(harness.root().getNotActionTimer(), 0.0f);
}

TEST(GameBaseInputTest, TouchesBeforeThePlayStateReachNothing) {
    GameHarness harness;
    harness.launch();
    // Two frames reach only the data state, where there is no board yet that could take a touch.
    harness.step(2);
    harness.root().setNotActionTimer(3.0f);
    harness.tap(GameHarness::designToWorld(qm::Vec2(360, 640)));
    harness.backKey();
    EXPECT_FLOAT_EQ(harness.root().getNotActionTimer(), 3.0f);
}

TEST(GameBaseForwardingTest, ForwardersAnswerNotDoneOutsideThePlayState) {
    GameHarness harness(returningPlayer());
    harness.launch();
    // Four frames end in the notification state, the last one before the board is created.
    harness.step(4);
    GameBase& root = harness.root();
    EXPECT_FALSE(root.fnAddPet(GameData::getShareGameData()->fnFindPetDataAtIndex(PET_NUMBER_BASIC)));
    // An empty text means that no board could answer. It differs from the "0" below, which a board
    // gives when nothing on it earns.
    EXPECT_EQ(root.fnGetCoinsPerSecond(), "");
    EXPECT_FALSE(root.fnTitleCheck());
    const int openTiles = harness.store().getIntegerForKey("OpenTileNumber");
    root.fnTileUpgrade();
    // Without a board the upgrade must change nothing in the store, or the player would own a tile
    // that no board has opened.
    EXPECT_EQ(harness.store().getIntegerForKey("OpenTileNumber"), openTiles);

    // The fifth frame creates the board. The title is still up, yet the calls already reach it.
    harness.step();
    EXPECT_EQ(root.fnGetCoinsPerSecond(), "0");
    root.fnTileUpgrade();
    EXPECT_EQ(harness.store().getIntegerForKey("OpenTileNumber"), openTiles + 1);
    // A hidden board counts as no board, even though the play state goes on.
    root.getGamePlayMerge()->setVisible(false);
    EXPECT_EQ(root.fnGetCoinsPerSecond(), "");
}

TEST(GameBaseLifecycleTest, DestroyingTheRootEmptiesTheSceneAndTheNextRootStartsOver) {
    GameHarness harness(returningPlayer());
    harness.bootToPlay();
    qm::Scene* scene = qm::Director::getInstance().getRunningScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);

    // The scene stays alive and only loses its child. The old root and its board must not be used
    // after this call.
    GameBase::destroyShareGameBase();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The next access creates a new root, which begins at the boot state without a board, whatever
    // the old one had reached.
    GameBase* second = GameBase::getShareGameBase();
    EXPECT_EQ(second->getGameState(), GAME_STATE_BOOT);
    EXPECT_EQ(second->getGamePlayMerge(), nullptr);
    EXPECT_FLOAT_EQ(second->getNotificationOneHourLaterCoolTime(), 120.0f);
    // A negative value is left alone by the countdown, so this timer rests until something sets
    // it.
    EXPECT_FLOAT_EQ(second->getRandomBuffBallonViewTime(), -1.0f);
}

}  // namespace
