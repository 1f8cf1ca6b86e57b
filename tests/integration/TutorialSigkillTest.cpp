// A fresh install played through the tutorial in a child process that is killed with SIGKILL right
// after a step begins, without closing its store: the next start must find that step stored. A
// restart that closes the store would save a step that was set but never flushed; a kill does not.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TutorialPlayer.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Puts a harness that has not launched yet onto the store at `path`; its own store is dropped.
void playOnStore(GameHarness& harness, const std::string& path) {
    const fs::path ownFolder = fs::path(harness.storePath()).parent_path();
    SettingsStore::shared().close();
    fs::remove_all(ownFolder);
    SettingsStore::shared().open(path);
}

class TutorialSigkillTest : public ::testing::TestWithParam<int> {};

TEST_P(TutorialSigkillTest, AGameKilledRightAfterTheStepBeginsFindsTheStepStoredAtTheNextStart) {
    QM_SKIP_WITHOUT_PROCESSES();
    const auto step = static_cast<eTUTORIAL_NUM>(GetParam());
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string store = folder.path() + "/settings.sqlite";

    const ChildOutcome killed = runInChild([&]() -> std::string {
        Log::setSink([](std::string_view) {});
        GameHarness harness;
        playOnStore(harness, store);
        harness.bootToTitle();
        TutorialPlayer player(harness);
        if (!player.playUntil(step)) {
            return "stuck at step " + std::to_string(TutorialPlayer::step());
        }
        // A touch's saves are committed with the next frame: once that frame is over (or the frame
        // that began the step, which is the same frame again), nothing more runs.
        harness.step(1);
        kill(getpid(), SIGKILL);
        return "survived its own kill";
    });
    ASSERT_FALSE(killed.exited) << killed.report;

    GameHarness next;
    playOnStore(next, store);
    EXPECT_EQ(SettingsStore::shared().getIntegerForKey("Tutorial"), GetParam());
    next.bootToPlay();
    next.step(2);
    // Any stored step counts as a finished tutorial.
    EXPECT_TRUE(TutorialPlayer::tutorial().fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH));
    EXPECT_EQ(next.store().getIntegerForKey("Tutorial"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialSigkillTest, ::testing::Range(2, 16));

}  // namespace
}  // namespace qm::test
