// The game's shared library in a java process of its own, as an outside Java program loads it: the
// Java side (tests/jni/java, LibraryCheck) plays it and checks every call and callback; this side
// prepares the player's store and the points to touch, runs the process and reads its exit code and
// the engine log it printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using qm::test::GameHarness;

constexpr double kSettle = 1.0;

// A touch point for the Java side: "name=x,y" in surface pixels, origin top left.
std::string point(const char* name, const qm::Node* node) {
    const qm::Vec2 frame = qm::Director::getInstance().convertToFrame(qm::test::worldCentre(node));
    return qm::format("%s=%.1f,%.1f", name, static_cast<double>(frame.x), static_cast<double>(frame.y));
}

const qm::Node* row(int popup, int index) {
    GamePopupBase* open = GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(popup);
    return open != nullptr && open->getList() != nullptr
               ? open->getList()->getItems().at(static_cast<std::size_t>(index))
               : nullptr;
}

// Plays the Java side's path through the game in this process, on the same surface and profile, and
// notes where each touch lands.
std::vector<std::string> touchPoints() {
    GameHarness harness(qm::test::returningPlayer());
    harness.bootToTitle();
    harness.runFor(3.0);
    std::vector<std::string> points;
    const qm::Node* start = harness.board()->getTitleRecord()->startButton.get();
    points.push_back(point("start", start));
    qm::test::tapNode(harness, *start);
    harness.runFor(2.0);
    for (int i = 1; !harness.popupStack().empty(); ++i) {
        const qm::Node* close =
            GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(harness.popupStack().back())->getCloseBtn();
        points.push_back(point(qm::format("dismiss%d", i).c_str(), close));
        qm::test::tapNode(harness, *close);
        harness.runFor(kSettle);
    }
    const qm::Node* options = GameUIMgr::getShareGameUIMgr()->getGameUIMerge()->getOptionButton();
    points.push_back(point("options", options));
    qm::test::tapNode(harness, *options);
    harness.runFor(kSettle);
    points.push_back(point("support", row(POPUP_OPTION, 4)));
    points.push_back(point("playgames", row(POPUP_OPTION, 3)));
    qm::test::tapNode(harness, *row(POPUP_OPTION, 3));
    harness.runFor(kSettle);
    points.push_back(point("signin", row(POPUP_GOOGLE_PLAY, 0)));
    points.push_back(point("achievements", row(POPUP_GOOGLE_PLAY, 1)));
    points.push_back(point("leaderboard", row(POPUP_GOOGLE_PLAY, 2)));
    harness.backKey();
    harness.runFor(kSettle);
    harness.backKey();
    harness.runFor(kSettle);
    points.push_back(
        point("exityes", GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(POPUP_EXIT)->getYesBtn()));
    return points;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with its arguments (no shell), its output and errors into one file; its exit
// status, or -1 when it could not be started or did not exit.
int run(std::vector<std::string> words, const std::string& output) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryProcess, AJavaProgramPlaysTheLibraryAndEveryCallAndCallbackHolds) {
    const std::vector<std::string> points = touchPoints();
    qm::test::TempFolder data;
    const std::string player = data.path() + "/player";
    ASSERT_TRUE(std::filesystem::create_directory(player));
    {
        qm::SettingsStore store;
        ASSERT_TRUE(store.open(player + "/settings.sqlite"));
        store.setIntegerForKey("Tutorial", 10000);
        store.flush();
        store.close();
    }
    std::vector<std::string> command = {QM_JAVA_EXECUTABLE,
                                        "-Xcheck:jni",
                                        "-Djava.library.path=" + std::string(QM_NATIVE_LIBRARY_DIR),
                                        "-cp",
                                        QM_JAVA_CLASS_PATH,
                                        "org.quillmarsh.test.LibraryCheck",
                                        QM_ASSET_DIR,
                                        player};
    command.insert(command.end(), points.begin(), points.end());
    const std::string output = data.path() + "/output.txt";
    const int status = run(command, output);
    const std::string log = fileText(output);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("LibraryCheck: every call and callback held"), std::string::npos) << log;
    for (const char* line :
         {"### DPI Phone Size x = 1080 y = 2340 in ###", "### fnCloudLoadFinish czCloudData null ###",
          "### fnCloudLoadFinish czCloudData len 0 ###", "### java -> c++ fnCloudLoadFailJNI ###"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    // JNI checking reports every misuse as a warning and goes on.
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
    EXPECT_EQ(log.find("jni natives:"), std::string::npos) << log;
}

}  // namespace
