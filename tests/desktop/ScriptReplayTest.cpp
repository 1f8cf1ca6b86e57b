// A game played in the window and recorded, minimised and restored on the way, then replayed from
// copies of the same profile headless by the simulator and in the window again: the store reaches the
// same state each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/SettingsStore.h"
#include "tests/desktop/WindowTestSupport.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeys[] = {"Cash",
                                 "EXP",
                                 "SaveData",
                                 "OpenTileNumber",
                                 "MaximumPet",
                                 "BuyPetCumulativeNumber",
                                 "Achievement_2_Count",
                                 "Tutorial"};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int runCommand(const std::string& arguments, const std::string& logs) {
    const std::string command = "SDL_AUDIODRIVER=dummy timeout 300 '" QM_GAME_PATH "' " + arguments + " >'" +
                                logs + ".out' 2>'" + logs + ".err'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string storeValues(const std::string& folder) {
    SettingsStore store;
    EXPECT_TRUE(store.open(folder + "/settings.sqlite"));
    std::string values;
    for (const char* key : kKeys) {
        values += std::string(key) + "=" + store.getStringForKey(key) + "\n";
    }
    store.close();
    return values;
}

TEST(ScriptReplayTest, AGameRecordedInTheWindowWithAMinimiseReachesTheSameStoreHeadlessAndInTheWindow) {
    if (!haveDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    }
    TempFolder folder;
    const std::string base = folder.path() + "/base";
    const std::string window = folder.path() + "/window";
    const std::string headless = folder.path() + "/headless";
    const std::string assets = std::string(" --assets '") + QM_ASSET_DIR + "'";
    // A profile with a board: a minute of the engaged player.
    ASSERT_EQ(runCommand("simulate --no-plot --hours 0.02 --profile '" + base + "' --out '" + folder.path() +
                             "/base-run'" + assets,
                         folder.path() + "/base"),
              0)
        << readFile(folder.path() + "/base.err");
    const std::string again = folder.path() + "/again";
    fs::copy(base, window);
    fs::copy(base, headless);
    fs::copy(base, again);

    // The start button, the shop and back, drags across the board, the exit popup and back.
    const std::string script = folder.path() + "/played.txt";
    std::ofstream(script) << "2 touch 360,250\n"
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
                             "16 back\n";
    const std::string recording = folder.path() + "/recorded.txt";
    ASSERT_EQ(
        runCommand("play --data '" + window + "' --size 450x800 --seed 3 --clock 1709700000 --script '" +
                       script + "' --record '" + recording + "' --quit-at 20" + assets,
                   folder.path() + "/window"),
        0)
        << readFile(folder.path() + "/window.err");
    const std::string recorded = readFile(recording);
    EXPECT_NE(recorded.find("2.000000 touch"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("drag"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("12.000000 back"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("13.000000 background\n13.000000 foreground 0\n"), std::string::npos) << recorded;

    ASSERT_EQ(
        runCommand("simulate --no-plot --profile '" + headless + "' --seed 3 --start 1709700000 --script '" +
                       recording + "' --hours 0.00555556 --out '" + folder.path() + "/headless-run'" + assets,
                   folder.path() + "/headless"),
        0)
        << readFile(folder.path() + "/headless.err");
    ASSERT_EQ(runCommand("play --data '" + again + "' --size 450x800 --seed 3 --clock 1709700000 --script '" +
                             recording + "' --quit-at 20" + assets,
                         folder.path() + "/again"),
              0)
        << readFile(folder.path() + "/again.err");
    const std::string before = storeValues(base);
    const std::string after = storeValues(window);
    EXPECT_NE(after, before) << "the window game changed nothing";
    EXPECT_EQ(storeValues(headless), after);
    EXPECT_EQ(storeValues(again), after);
}

// The README's example claims both modes; the test command plays it headless (tests/app), here in the
// window.
TEST(ScriptReplayTest, TheReadmesExampleScriptPlaysInTheWindow) {
    if (!haveDisplay()) {
        GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    }
    TempFolder folder;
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
