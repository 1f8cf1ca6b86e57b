/*
 * Plays the tutorial manager inside a launched game harness and checks its steps, their timers,
 * the events they report, the popup they open and what is kept in the settings store. Steps are
 * entered through fnTutorialSetting, which moves forward only, so within a test they have to be
 * asked for in rising order. The tests for stored progress build their own harness, because the
 * store must hold its value before the game is launched.
 */
#include "game/tutorial/GameTutorialMgr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/core/GameBase.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::test::GameHarness;
using qm::test::HarnessOptions;
using qm::test::tutorialEvents;

HarnessOptions storedTutorial(std::optional<int> stored) {
    HarnessOptions options;
    if (stored) {
        // The value is captured by copy, because the parameter is gone by the time the harness
        // calls this.
        options.presetStore = [value = *stored](qm::SettingsStore& store) {
            store.setIntegerForKey("Tutorial", value);
        };
    }
    return options;
}

class GameTutorialMgrTest : public ::testing::Test {
protected:
    void SetUp() override { harness.launch(); }

    GameTutorialMgr& tutorial() { return *GameTutorialMgr::getShareGameTutorialMgr(); }

    GameHarness harness;
};

TEST_F(GameTutorialMgrTest, ProgressCheckAnswersFinishedOrExactlyAtTheStep) {
    struct Case {
        eTUTORIAL_NUM step;
        eTUTORIAL_NUM asked;
        bool expected;
    };
    // A finished tutorial answers true to whatever step is asked. Before that only the current
    // step matches, and TUTORIAL_NONE does not match even itself.
    const Case cases[] = {
        {TUTORIAL_NONE, TUTORIAL_CHECK_FINISH, false},   {TUTORIAL_NONE, TUTORIAL_NONE, false},
        {TUTORIAL_STEP_2, TUTORIAL_CHECK_FINISH, false}, {TUTORIAL_STEP_2, TUTORIAL_STEP_2, true},
        {TUTORIAL_STEP_2, TUTORIAL_STEP_3, false},       {TUTORIAL_STEP_15, TUTORIAL_STEP_15, true},
        {TUTORIAL_STEP_15, TUTORIAL_FINISH, false},      {TUTORIAL_FINISH, TUTORIAL_CHECK_FINISH, true},
        {TUTORIAL_FINISH, TUTORIAL_STEP_7, true},        {TUTORIAL_FINISH, TUTORIAL_NONE, true},
    };
    for (const Case& c : cases) {
        // Sets the step directly and not through fnTutorialSetting, so a case does not depend on
        // the one before it.
        tutorial().setTutorialNum(c.step);
        EXPECT_EQ(tutorial().fnTutorialProgressCheck(c.asked), c.expected)
            << "step " << c.step << " asked " << c.asked;
    }
}

TEST_F(GameTutorialMgrTest, MovesOnlyForwardAndStoresEveryStep) {
    tutorial().fnTutorialSetting(TUTORIAL_STEP_2);
    EXPECT_EQ(tutorial().getTutorialNum(), TUTORIAL_STEP_2);
    EXPECT_TRUE(tutorial().getTutorialTouchLock());
    EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), 2);

    // Neither the same step again nor TUTORIAL_CHECK_FINISH moves the tutorial, and no second
    // event is reported.
    tutorial().fnTutorialSetting(TUTORIAL_STEP_2);
    tutorial().fnTutorialSetting(TUTORIAL_CHECK_FINISH);
    EXPECT_EQ(tutorial().getTutorialNum(), TUTORIAL_STEP_2);
    EXPECT_EQ(tutorialEvents(harness), std::vector<std::string>{"1"});

    tutorial().fnTutorialTouchUnLock();
    EXPECT_FALSE(tutorial().getTutorialTouchLock());

    // Jumping from step 2 to step 8 reports only the event of step 8, which is "5"; the events of
    // the steps passed over are not made up for.
    tutorial().fnTutorialSetting(TUTORIAL_STEP_8);
    EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), 8);
    EXPECT_EQ(tutorialEvents(harness), (std::vector<std::string>{"1", "5"}));
}

TEST_F(GameTutorialMgrTest, AWalkThroughEveryStepReportsTheTenEventsAndFreesTheBalloon) {
    GameBase::getShareGameBase()->setRandomBuffBallonViewTime(5.0f);
    // Steps 2 to 15 and the finish make fifteen calls but ten events, so some steps report
    // nothing.
    for (int step = TUTORIAL_STEP_2; step <= TUTORIAL_STEP_15; ++step) {
        tutorial().fnTutorialSetting(static_cast<eTUTORIAL_NUM>(step));
    }
    // The balloon time set above must last through step 15; only finishing changes it, to 60.
    EXPECT_FLOAT_EQ(GameBase::getShareGameBase()->getRandomBuffBallonViewTime(), 5.0f);
    tutorial().fnTutorialSetting(TUTORIAL_FINISH);

    EXPECT_EQ(tutorialEvents(harness),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(tutorial().fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH));
    // The finish is stored as 10000, far above the numbers of the steps, so it also counts as a
    // move forward.
    EXPECT_EQ(harness.store().getIntegerForKey("Tutorial"), 10000);
    EXPECT_FLOAT_EQ(GameBase::getShareGameBase()->getRandomBuffBallonViewTime(), 60.0f);
}

TEST_F(GameTutorialMgrTest, TimedStepsMoveOnWhenTheirTimerRunsOut) {
    struct Case {
        eTUTORIAL_NUM timed;
        float seconds;
        eTUTORIAL_NUM next;
    };
    // Step 12 can follow in the same game because the first case ends at step 4, and 12 is still
    // ahead of it.
    for (const Case& c :
         {Case{TUTORIAL_STEP_3, 5.0f, TUTORIAL_STEP_4}, Case{TUTORIAL_STEP_12, 1.0f, TUTORIAL_STEP_13}}) {
        tutorial().fnTutorialSetting(c.timed);
        // The two ticks stop just short of the limit and then just past it: 4.99 s and 5.01 s for
        // step 3, 0.99 s and 1.01 s for step 12.
        tutorial().fnTick(c.seconds - 0.01f);
        EXPECT_EQ(tutorial().getTutorialNum(), c.timed);
        tutorial().fnTick(0.02f);
        EXPECT_EQ(tutorial().getTutorialNum(), c.next);
        // Untimed steps wait for the player whatever time passes.
        tutorial().fnTick(100.0f);
        EXPECT_EQ(tutorial().getTutorialNum(), c.next);
    }
}

TEST_F(GameTutorialMgrTest, StepFiveAndFifteenOpenTheTutorialPopup) {
    tutorial().fnTutorialSetting(TUTORIAL_STEP_5);
    // Comparing the whole stack also rules out a second copy of the popup or another one beneath
    // it.
    EXPECT_EQ(GamePopupMgr::getShareGamePopupMgr()->getPopupStack(), std::vector<int>{POPUP_TUTORIAL});
    // Step 6 finds the popup on top already and leaves the stack as it is.
    tutorial().fnTutorialSetting(TUTORIAL_STEP_6);
    EXPECT_EQ(GamePopupMgr::getShareGamePopupMgr()->getPopupStack(), std::vector<int>{POPUP_TUTORIAL});
}

// The pair holds the stored number, or nothing when the key is to be absent, and whether the
// tutorial should then count as finished.
class StoredTutorialTest : public ::testing::TestWithParam<std::pair<std::optional<int>, bool>> {};

TEST_P(StoredTutorialTest, AnyStoredStepCountsAsFinished) {
    const auto [stored, finished] = GetParam();
    GameHarness harness(storedTutorial(stored));
    harness.launch();
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    EXPECT_EQ(tutorial->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH), finished);
    // The manager does not resume at the stored step: a stored 2 gives TUTORIAL_FINISH, not step
    // 2.
    EXPECT_EQ(tutorial->getTutorialNum(), finished ? TUTORIAL_FINISH : TUTORIAL_NONE);
}

// A stored 0 is treated like a missing key, while any other number here, even -3, counts as
// finished.
INSTANTIATE_TEST_SUITE_P(Stored, StoredTutorialTest,
                         ::testing::Values(std::pair{std::optional<int>{}, false},
                                           std::pair{std::optional<int>{0}, false},
                                           std::pair{std::optional<int>{2}, true},
                                           std::pair{std::optional<int>{-3}, true},
                                           std::pair{std::optional<int>{10000}, true}));

}  // namespace
