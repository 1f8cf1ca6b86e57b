/*
 * Drives the game through the static calls an activity makes, and checks what they return, what
 * they log and which settings store is open. A create takes an asset folder and a data folder and
 * is refused with a log line when either cannot be used; after a successful one, frames, pause and
 * resume act on the running game until destroy. The game, the log history and the shared store are
 * process-wide, so each test starts with an empty history and ends with a destroy.
 */
#include "game/platform/jni/GameActivityJni.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "tests/support/TempFolder.h"

namespace {

// The entry points an activity runs the game by, called as the activity's game thread calls them.
class GameActivityJniTest : public ::testing::Test {
protected:
    void SetUp() override { qm::Log::clearHistory(); }
    // Destroys the game even when a failed ASSERT left the test early, so that the next test can
    // create its own. After a test that has already destroyed it, the second call does nothing.
    void TearDown() override {
        GameActivityJni::fnDestroy();
        qm::Log::clearHistory();
    }
    std::string storePath() const { return data_.path() + "/player/settings.sqlite"; }

    // Outlives TearDown, so the game is destroyed before the folder object holding its store is.
    qm::test::TempFolder data_;
};

TEST_F(GameActivityJniTest, WithoutAGameEveryEntryPointDoesNothing) {
    EXPECT_FALSE(GameActivityJni::fnIsRunning());
    EXPECT_FALSE(GameActivityJni::fnFrame(1.0f / 60.0f));
    GameActivityJni::fnTouchBegan(0, 10.0f, 10.0f);
    GameActivityJni::fnTouchMoved(0, 20.0f, 10.0f);
    GameActivityJni::fnTouchEnded(0, 20.0f, 10.0f);
    GameActivityJni::fnBackKey();
    GameActivityJni::fnPause();
    GameActivityJni::fnResume();
    GameActivityJni::fnDestroy();
    EXPECT_FALSE(GameActivityJni::fnIsRunning());
    // The calls must not log either, not even a refusal.
    EXPECT_TRUE(qm::Log::history().empty());
}

TEST_F(GameActivityJniTest, ACreateWithoutAUsableDataFolderStartsNothing) {
    // A regular file stands where a parent folder would be needed, so no folder can be made
    // beneath it, whatever rights the process has.
    std::ofstream(data_.path() + "/file") << "not a folder";
    for (const std::string& folder : {std::string(), data_.path() + "/file/player"}) {
        EXPECT_FALSE(GameActivityJni::fnCreate(QM_ASSET_DIR, folder)) << folder;
        EXPECT_TRUE(qm::Log::contains("### activity: no data folder " + folder + " ###")) << folder;
        EXPECT_FALSE(GameActivityJni::fnIsRunning());
    }
}

TEST_F(GameActivityJniTest, ACreateWithoutAPackOrWhereProgressCannotBeSavedStartsNothing) {
    const std::string player = data_.path() + "/player";
    // Built by count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    struct Case {
        std::string assetRoot;
        std::string dataFolder;
        std::string line;
    };
    const Case cases[] = {
        {"", player, "### activity: no asset pack in  ###"},
        {data_.path() + "/missing", player,
         "### activity: no asset pack in " + data_.path() + "/missing ###"},
        {data_.path(), player, "### activity: no asset pack in " + data_.path() + " ###"},
        // Cut at U+0000, the name would be the real pack.
        {QM_ASSET_DIR + nul + "/elsewhere", player, "### activity: no asset pack in " QM_ASSET_DIR " ###"},
        {QM_ASSET_DIR, player + nul + "/elsewhere", "### activity: the data folder's name holds U+0000 ###"},
        // A folder that is there and that no one may write in, root included.
        {QM_ASSET_DIR, "/proc/self", "### activity: progress cannot be saved in /proc/self ###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, a line logged for an earlier case could satisfy the check of a later one.
        qm::Log::clearHistory();
        EXPECT_FALSE(GameActivityJni::fnCreate(c.assetRoot, c.dataFolder));
        EXPECT_TRUE(qm::Log::contains(c.line));
        EXPECT_FALSE(GameActivityJni::fnIsRunning());
        EXPECT_FALSE(GameActivityJni::fnIsSavingProgress());
        // A refused create must leave the shared store in memory, not on a file.
        EXPECT_EQ(qm::SettingsStore::shared().path(), ":memory:");
        EXPECT_FALSE(GameActivityJni::fnFrame(1.0f / 60.0f));
    }
    // Nothing was made where a name cut at U+0000 would have led.
    EXPECT_FALSE(std::filesystem::exists(player));
}

TEST_F(GameActivityJniTest, FramesOfAnyLengthReturnAndTheGameGoesOn) {
    ASSERT_TRUE(GameActivityJni::fnCreate(QM_ASSET_DIR, data_.path() + "/player"));
    EXPECT_TRUE(GameActivityJni::fnIsSavingProgress());
    for (int frame = 0; frame < 6; ++frame) {
        ASSERT_TRUE(GameActivityJni::fnFrame(1.0f / 60.0f));
    }
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        float dt;
        bool ran;
        const char* line;  // null: none
    };
    // 3600 s is the longest frame that runs unchanged, so it logs nothing, while 1e30 and infinity
    // are cut to it. NaN and minus infinity become 0 s, and a frame of 0 s returns false.
    const Case cases[] = {
        {3600.0f, true, nullptr},
        {1e30f, true, "### activity: a frame of 1e+30 s runs as 3600 s ###"},
        {kInfinity, true, "### activity: a frame of inf s runs as 3600 s ###"},
        {std::numeric_limits<float>::quiet_NaN(), false, "### activity: a frame of nan s runs as 0 s ###"},
        {-kInfinity, false, "### activity: a frame of -inf s runs as 0 s ###"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        qm::Log::clearHistory();
        EXPECT_EQ(GameActivityJni::fnFrame(c.dt), c.ran);
        // Matches only the start of the line, so the 3600 s case also fails if a replacement to
        // some other length is logged.
        EXPECT_EQ(qm::Log::contains("### activity: a frame of"), c.line != nullptr);
        if (c.line != nullptr) {
            EXPECT_TRUE(qm::Log::contains(c.line));
        }
        // An ordinary frame after it ends the run of replaced lengths.
        EXPECT_TRUE(GameActivityJni::fnFrame(1.0f / 60.0f));
    }
    EXPECT_TRUE(GameActivityJni::fnIsSavingProgress());
    GameActivityJni::fnDestroy();
    EXPECT_FALSE(GameActivityJni::fnIsSavingProgress());
}

TEST_F(GameActivityJniTest, TheGameRunsFrameByFramePausesResumesAndLeavesItsStoreFree) {
    // Sizes are given before the create: the one with a zero side is dropped, and 1080 x 2340 is
    // what the visible size below is worked out from.
    GameActivityJni::fnSurfaceSize(0, 1280);
    EXPECT_TRUE(qm::Log::contains("### activity: surface 0 x 1280 ignored ###"));
    GameActivityJni::fnSurfaceSize(1080, 2340);
    ASSERT_TRUE(GameActivityJni::fnCreate(QM_ASSET_DIR, data_.path() + "/player"));
    // A second create is refused and the first game keeps running on its store.
    EXPECT_FALSE(GameActivityJni::fnCreate(QM_ASSET_DIR, data_.path() + "/player"));
    EXPECT_TRUE(qm::Log::contains("### activity: the game is already running ###"));
    EXPECT_EQ(qm::SettingsStore::shared().path(), storePath());

    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_TRUE(GameActivityJni::fnFrame(1.0f / 60.0f)) << frame;
    }
    // A frame of no length returns false but does not end the game, as the later frames show.
    EXPECT_FALSE(GameActivityJni::fnFrame(0.0f));
    EXPECT_TRUE(qm::Log::contains("### first play cycle ###"));
    // A taller surface than the design frame shows its full height and a cropped width.
    const qm::Size visible = GameBase::getShareGameBase()->getContentSize();
    // The height stays 1280 and the width follows the surface's shape: 1080 * 1280 / 2340 is about
    // 590.77.
    EXPECT_NEAR(visible.width, 1080.0f * 1280.0f / 2340.0f, 0.01f);
    EXPECT_FLOAT_EQ(visible.height, 1280.0f);
    GameActivityJni::fnPause();
    EXPECT_FALSE(GameActivityJni::fnFrame(1.0f / 60.0f));
    GameActivityJni::fnResume();
    EXPECT_TRUE(GameActivityJni::fnFrame(1.0f / 60.0f));

    GameActivityJni::fnDestroy();
    EXPECT_FALSE(GameActivityJni::fnIsRunning());
    EXPECT_FALSE(GameActivityJni::fnFrame(1.0f / 60.0f));
    // A separate store object opens the file the game has just let go; the path check shows that
    // it is on that file and not in memory.
    qm::SettingsStore reopened;
    ASSERT_TRUE(reopened.open(storePath()));
    EXPECT_EQ(reopened.path(), storePath());
    reopened.close();
}

}  // namespace
