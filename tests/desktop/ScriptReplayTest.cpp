// A game played in the window and recorded, minimised and restored on the way, then replayed from
// copies of the same profile headless by the simulator and in the window again: the store reaches the
// same state each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"
#include "tests/desktop/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The settings both runs must agree on. storeValues reads them in this order, and a setting not
// listed here can differ between the runs without failing the test.
constexpr const char* kKeys[] = {"Cash",
                                 "EXP",
                                 "SaveData",
                                 "OpenTileNumber",
                                 "MaximumPet",
                                 "BuyPetCumulativeNumber",
                                 "Achievement_2_Count",
                                 "Tutorial"};

// A file that cannot be opened gives an empty string, so a missing log never hides the failure
// being reported.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits for the game to end and returns its exit code. Its output stays in `logs`.out and
// `logs`.err, so each run needs its own prefix or it overwrites an earlier log.
int runCommand(const std::string& arguments, const std::string& logs) {
    // The dummy driver does away with the need for a sound device. A run that `timeout` stops
    // after 300 s exits with 124, which callers see as a failure.
    const std::string command = "SDL_AUDIODRIVER=dummy timeout 300 '" QM_GAME_PATH "' " + arguments + " >'" +
                                logs + ".out' 2>'" + logs + ".err'";
    const int status = std::system(command.c_str());
    // A shell that was ended by a signal, or never started, has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string storeValues(const std::string& folder) {
    SettingsStore store;
    // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(store.open(folder + "/settings.sqlite"));
    std::string values;
    for (const char* key : kKeys) {
        values += std::string(key) + "=" + store.getStringForKey(key) + "\n";
    }
    store.close();
    return values;
}

// Every row of a store, one line each, in key order.
std::string everyRow(const std::string& folder) {
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2((folder + "/settings.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings ORDER BY key", -1, &select,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int column = 0; column < 3; ++column) {
                    const unsigned char* text = sqlite3_column_text(select, column);
                    rows += std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "") +
                            (column < 2 ? "|" : "\n");
                }
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    EXPECT_FALSE(rows.empty()) << "no store in " << folder;
    return rows;
}

// A profile with a board (a minute of the engaged player), played `seconds` in the window by the
// script and recorded, then the recording replayed headless from a copy of the same profile.
class ScriptReplayTest : public ::testing::Test {
protected:
    void playBothWays(const std::string& played, int seconds) {
        const std::string assets = std::string(" --assets '") + QM_ASSET_DIR + "'";
        ASSERT_EQ(runCommand("simulate --no-plot --hours 0.02 --profile '" + base + "' --out '" +
                                 folder.path() + "/base-run'" + assets,
                             folder.path() + "/base"),
                  0)
            << readFile(folder.path() + "/base.err");
        fs::copy(base, window);
        fs::copy(base, headless);
        const std::string script = folder.path() + "/played.txt";
        std::ofstream(script) << played;
        ASSERT_EQ(
            runCommand("play --data '" + window + "' --size 450x800 --seed 3 --clock 1709700000 --script '" +
                           script + "' --record '" + recording + "' --quit-at " + std::to_string(seconds) +
                           assets,
                       folder.path() + "/window"),
            0)
            << readFile(folder.path() + "/window.err");
        ASSERT_EQ(runCommand("simulate --no-plot --profile '" + headless +
                                 "' --seed 3 --start 1709700000 --script '" + recording + "' --hours " +
                                 qm::format("%.8f", seconds / 3600.0) + " --out '" + folder.path() +
                                 "/headless-run'" + assets,
                             folder.path() + "/headless"),
                  0)
            << readFile(folder.path() + "/headless.err");
    }

    TempFolder folder;
    const std::string base = folder.path() + "/base";
    const std::string window = folder.path() + "/window";
    const std::string headless = folder.path() + "/headless";
    const std::string recording = folder.path() + "/recorded.txt";
};

TEST_F(ScriptReplayTest, AGameRecordedInTheWindowWithAMinimiseReachesTheSameStoreHeadlessAndInTheWindow) {
    if (!haveDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    }
    // The start button, the shop and back, drags across the board, the exit popup and back, a
    // minimise and a restore, then more play.
    playBothWays(
        "2 touch 360,250\n"
        "4 touch 648,115\n"
        "6 back\n"
        "7 drag 250,700 470,700\n"
        "8 drag 250,560 470,560\n"
        "9 drag 360,800 360,460\n"
        "11 back\n"
        "12 back\n"
        "13 background\n"
        "13 foreground\n"
        "14 drag 250,700 470,700\n"
        "15 touch 648,115\n"
        "16 back\n",
        20);
    const std::string recorded = readFile(recording);
    EXPECT_NE(recorded.find("2.000000 touch"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("drag"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("12.000000 back"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("13.000000 background\n13.000000 foreground 0\n"), std::string::npos) << recorded;

    const std::string again = folder.path() + "/again";
    fs::copy(base, again);
    ASSERT_EQ(runCommand("play --data '" + again + "' --size 450x800 --seed 3 --clock 1709700000 --script '" +
                             recording + "' --quit-at 20 --assets '" + QM_ASSET_DIR + "'",
                         folder.path() + "/again"),
              0)
        << readFile(folder.path() + "/again.err");
    const std::string before = storeValues(base);
    const std::string after = storeValues(window);
    EXPECT_NE(after, before) << "the window game changed nothing";
    EXPECT_EQ(storeValues(headless), after);
    EXPECT_EQ(storeValues(again), after);
}

// The window draws every frame, so it poses the fish, the pop-ups and the pets that a headless game
// never computes; the game's own draws (arrivals, gift boxes, merge pairs) come out the same, and
// with them every key of the store, after a minute of payouts, arrivals and merges.
TEST_F(ScriptReplayTest, TheSameSeedAndInputsLeaveEveryKeyEqualInTheWindowAndHeadless) {
    if (!haveDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    }
    playBothWays(
        "2 touch 360,250\n"
        "10 drag 250,700 470,700\n"
        "20 drag 250,560 470,560\n"
        "30 drag 360,800 360,460\n"
        "40 drag 250,700 360,460\n"
        "50 drag 470,560 250,560\n",
        60);
    const std::string after = everyRow(window);
    EXPECT_NE(after, everyRow(base)) << "the window game changed nothing";
    EXPECT_EQ(everyRow(headless), after);
}

// The README's example claims both modes; the test command plays it headless (tests/app), here in the
// window.
TEST_F(ScriptReplayTest, TheReadmesExampleScriptPlaysInTheWindow) {
    if (!haveDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    }
    const std::string readme = readFile(QM_SOURCE_DIR "/README.md");
    const std::size_t start = readme.find("```\n", readme.find("### Scripted games"));
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```", start + 4);
    const std::string script = folder.path() + "/readme.txt";
    std::ofstream(script) << readme.substr(start + 4, end - start - 4);
    EXPECT_EQ(
        runCommand("play --data '" + folder.path() + "/data' --size 450x800 --clock 1709700000 --script '" +
                       script + "' --assets '" + QM_ASSET_DIR + "'",
                   folder.path() + "/readme"),
        0)
        << readFile(folder.path() + "/readme.err");
}

}  // namespace
}  // namespace qm::test
