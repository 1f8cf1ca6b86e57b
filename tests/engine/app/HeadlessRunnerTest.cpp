/*
 * Drives an application frame by frame: a recording delegate is launched, stepped, sent to the
 * background and brought back, and the frame counts, virtual time and lifecycle calls are checked.
 * The delegate builds its scene during launch, so a test that schedules on that scene launches
 * first. Later tests tie the stepping to the shared clock and to the shared settings store, whose
 * commits are counted through an observer. Director, clock and store are shared state, so each
 * test ends in an engine reset.
 */
#include "engine/app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/app/GLView.h"
#include "engine/base/Clock.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/TempFolder.h"

namespace {

// Records the lifecycle calls and counts the frames its scene sees.
class RecordingApplication : public qm::ApplicationDelegate {
public:
    void initGLContextAttrs() override { calls.push_back("attrs"); }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        scene = qm::Scene::create();
        scene->schedule([this](float dt) { frameTimes.push_back(dt); }, "count");
        qm::Director::getInstance().runWithScene(scene.get());
        // The scene is already running when the answer is given, so a refusal shows in the result
        // of launch() and not in what the director was handed.
        return accept;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        qm::Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        qm::Director::getInstance().startAnimation();
    }

    bool accept = true;
    std::vector<std::string> calls;
    std::vector<float> frameTimes;
    qm::RefPtr<qm::Scene> scene;
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void TearDown() override { qm::resetEngine(); }

    RecordingApplication app;
    qm::HeadlessRunner runner{app};
};

TEST_F(HeadlessRunnerTest, LaunchAsksForTheContextBeforeLaunchingAndReportsRefusal) {
    EXPECT_TRUE(runner.launch());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));

    RecordingApplication refusing;
    refusing.accept = false;
    EXPECT_FALSE(qm::HeadlessRunner(refusing).launch());
}

TEST_F(HeadlessRunnerTest, StepsRunFramesOfTheGivenDtAndSkipThemWhileStopped) {
    runner.launch();
    EXPECT_EQ(runner.step(3, 0.5f), 3);
    EXPECT_EQ(app.frameTimes, (std::vector<float>{0.5f, 0.5f, 0.5f}));

    runner.enterBackground();
    // The second call has to change nothing: the list at the end holds a single "background" and a
    // single "foreground".
    runner.enterBackground();
    EXPECT_TRUE(runner.isInBackground());
    EXPECT_EQ(runner.step(4, 0.5f), 0);
    EXPECT_EQ(app.frameTimes.size(), 3u);
    // Skipped frames still move the virtual clock: 3 × 0.5 s run plus 4 × 0.5 s skipped make 3.5
    // s.
    EXPECT_DOUBLE_EQ(runner.getVirtualTime(), 3.5);

    runner.enterForeground();
    runner.enterForeground();
    EXPECT_EQ(runner.step(1, 0.25f), 1);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground"}));
}

TEST_F(HeadlessRunnerTest, RunForCoversTheWholeTimeInFrames) {
    runner.launch();
    EXPECT_EQ(runner.runFor(1.0), 60);
    // 0.01 s is 0.6 of a frame at 60 a second, and that part still costs one whole frame.
    EXPECT_EQ(runner.runFor(0.01), 1);
    EXPECT_EQ(runner.runFor(0.0), 0);
}

TEST_F(HeadlessRunnerTest, AFixedWallClockMovesOnWithTheVirtualClock) {
    qm::Clock::shared().setFixedTime(1000);
    runner.launch();
    // With frames of the default length, 59 of them stay short of a full second and the clock
    // holds at 1000; the 60th brings 1001. Then 150 × 0.1 s adds 15 s for 1016.
    runner.step(59);
    EXPECT_EQ(qm::Clock::shared().now(), 1000);
    runner.step(1);
    EXPECT_EQ(qm::Clock::shared().now(), 1001);
    runner.step(150, 0.1f);
    EXPECT_EQ(qm::Clock::shared().now(), 1016);
}

TEST(GLViewTest, TheCurrentViewSizesTheDirectorsFrame) {
    qm::GLView::setCurrent(qm::GLView::create("game", qm::Size(1080, 1920)));
    EXPECT_EQ(qm::Director::getInstance().getFrameSize(), qm::Size(1080, 1920));
    qm::GLView::current()->setFrameSize(qm::Size(540, 960));
    EXPECT_EQ(qm::Director::getInstance().getFrameSize(), qm::Size(540, 960));

    // Never made current, so its size change must not reach the director, which keeps 540 × 960.
    const qm::RefPtr<qm::GLView> other = qm::GLView::create("other", qm::Size(100, 100));
    other->setFrameSize(qm::Size(200, 200));
    EXPECT_EQ(qm::Director::getInstance().getFrameSize(), qm::Size(540, 960));

    qm::GLView::setCurrent(nullptr);
    EXPECT_EQ(qm::GLView::current(), nullptr);
    qm::resetEngine();
}

// However many flushes a frame makes (a payout, a merge, a save each flush), the settings store
// commits once, at the frame's end; a frame that flushes nothing commits nothing.
TEST_F(HeadlessRunnerTest, AFrameCommitsTheSettingsStoreOnceHoweverManyFlushesItMakes) {
    qm::test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    qm::SettingsStore& store = qm::SettingsStore::shared();
    ASSERT_TRUE(store.open(folder.path() + "/settings.sqlite"));
    int commits = 0;
    int committedInFrame = 0;
    store.setFlushObserver(
        [&commits](qm::SettingsStore::FlushStage stage, const qm::SettingsStore::Changes&) {
            // Counting the Durable stage alone makes one commit count once, whatever other stages
            // are reported.
            commits += stage == qm::SettingsStore::FlushStage::Durable ? 1 : 0;
        });
    ASSERT_TRUE(runner.launch());
    int flushes = 0;
    app.scene->schedule(
        [&](float) {
            for (int i = 0; i < flushes; ++i) {
                store.setIntegerForKey("Flush", i);
                store.flush();
            }
            // Taken after the last flush but still inside the callback, so a commit made by
            // flush() itself would show here as a difference from before.
            committedInFrame = commits;
        },
        "flushes");
    // The 0 after the 7 shows that nothing is left pending from the frame before: the total goes
    // 1, 2, 2, 3.
    for (const int perFrame : {1, 7, 0, 2}) {
        flushes = perFrame;
        const int before = commits;
        EXPECT_EQ(runner.step(1, 1.0f / 60), 1);
        EXPECT_EQ(committedInFrame, before) << perFrame << " flushes: committed inside the frame";
        EXPECT_EQ(commits - before, perFrame > 0 ? 1 : 0) << perFrame << " flushes";
    }
    // The observer holds a reference to the local commits, so it is detached before that goes out
    // of scope while the shared store lives on.
    store.setFlushObserver(nullptr);
    store.close();
}

TEST_F(HeadlessRunnerTest, WhatATouchHandlerSavesIsCommittedWithTheNextFrame) {
    qm::test::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    qm::SettingsStore& store = qm::SettingsStore::shared();
    ASSERT_TRUE(store.open(folder.path() + "/settings.sqlite"));
    int commits = 0;
    store.setFlushObserver(
        [&commits](qm::SettingsStore::FlushStage stage, const qm::SettingsStore::Changes&) {
            commits += stage == qm::SettingsStore::FlushStage::Durable ? 1 : 0;
        });
    ASSERT_TRUE(runner.launch());
    app.scene->schedule(
        [&store](float) {
            store.setIntegerForKey("Level", 2);
            store.flush();
        },
        "save");
    qm::EventDispatcher& dispatcher = qm::Director::getInstance().getEventDispatcher();
    auto listener = std::make_shared<qm::EventListenerTouchOneByOne>();
    listener->onTouchBegan = [&store](qm::Touch*, qm::Event*) {
        store.setStringForKey("Cash", "700");
        store.flush();
        return true;
    };
    dispatcher.addListenerWithFixedPriority(listener, 1);
    // Dispatched between frames: the save waits, and the next step commits it along with the
    // frame's own save.
    dispatcher.dispatchTouch(qm::TouchPhase::BEGAN, 0, qm::Vec2(10, 10));
    EXPECT_EQ(commits, 0) << "the handler committed on its own";
    EXPECT_EQ(runner.step(1, 1.0f / 60), 1);
    EXPECT_EQ(commits, 1) << "the touch's save and the frame's are one commit";
    dispatcher.dispatchTouch(qm::TouchPhase::CANCELLED, 0, qm::Vec2(10, 10));
    dispatcher.removeListener(listener);
    store.setFlushObserver(nullptr);
    store.close();
    // A separate store on the same file, opened after the shared one is closed, so both values
    // come from what was committed and not from the shared store's memory.
    qm::SettingsStore reopened;
    ASSERT_TRUE(reopened.open(folder.path() + "/settings.sqlite"));
    EXPECT_EQ(reopened.getStringForKey("Cash"), "700");
    EXPECT_EQ(reopened.getIntegerForKey("Level"), 2);
}

}  // namespace
