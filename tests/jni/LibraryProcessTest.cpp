// The game's shared library in a java process of its own, as an outside Java program loads it: the
// Java side (tests/jni/java, LibraryCheck) plays it and checks every call and callback; this side
// prepares the player's store and the points to touch, runs the process and reads its exit code and
// the engine log it printed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using qm::test::fileText;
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

// Where the title's start button is, once the title has settled.
std::string titleStartPoint() {
    GameHarness harness(qm::test::returningPlayer());
    harness.bootToTitle();
    harness.runFor(3.0);
    const qm::Vec2 frame = qm::Director::getInstance().convertToFrame(
        qm::test::worldCentre(harness.board()->getTitleRecord()->startButton.get()));
    return qm::format("%.1f,%.1f", static_cast<double>(frame.x), static_cast<double>(frame.y));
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

// Runs the program with its arguments (no shell) in the folder, its output and errors into one file,
// without the capabilities that let root write where the permission bits say no; its exit status,
// or -1 when it could not be started or did not exit. Between fork and exec the child makes only
// system calls: the test process may have a VM's threads running.
int run(std::vector<std::string> words, const std::string& folder, const std::string& output) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        qm::test::giveUpFileOverride();
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    if (child < 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A java process on the library with JNI checking on, running one of the test programs.
std::vector<std::string> javaCommand(const char* program) {
    return {
        QM_JAVA_EXECUTABLE, "-Xcheck:jni", "-Djava.library.path=" + std::string(QM_NATIVE_LIBRARY_DIR), "-cp",
        QM_JAVA_CLASS_PATH, program};
}

// A returning player's store in the folder, made before the java process starts.
void storePlayer(const std::string& folder) {
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    qm::SettingsStore store;
    ASSERT_TRUE(store.open(folder + "/settings.sqlite"));
    store.setIntegerForKey("Tutorial", 10000);
    store.flush();
    store.close();
}

std::string storedText(const std::string& folder, const std::string& key) {
    qm::SettingsStore store;
    EXPECT_TRUE(store.open(folder + "/settings.sqlite"));
    std::string value = store.getStringForKey(key);
    store.close();
    return value;
}

// The Java side's misuse of the library (tests/jni/java, MisuseCheck) in a process of its own.
class MisuseProcess : public ::testing::Test {
protected:
    void SetUp() override { storePlayer(player_); }

    // Runs a mode of MisuseCheck over the pack and the player's folder; its output is in log_.
    int runMode(const char* mode, const std::vector<std::string>& args = {}) {
        std::vector<std::string> command = javaCommand("org.quillmarsh.test.MisuseCheck");
        command.insert(command.end(), {mode, QM_ASSET_DIR, player_});
        command.insert(command.end(), args.begin(), args.end());
        const std::string output = data_.path() + "/output.txt";
        const int status = run(command, data_.path(), output);
        log_ = fileText(output);
        return status;
    }

    qm::test::TempFolder data_;
    const std::string player_ = data_.path() + "/player";
    std::string log_;
};

TEST_F(MisuseProcess, ACreateWithoutAPackOrWhereProgressCannotBeSavedReturnsFalse) {
    std::ofstream(data_.path() + "/file") << "not a folder";
    // A profile whose folder has become read-only: it can be read, not saved.
    const std::string readOnly = data_.path() + "/read-only";
    storePlayer(readOnly);
    ASSERT_EQ(chmod(readOnly.c_str(), 0555), 0);
    ASSERT_EQ(chmod((readOnly + "/settings.sqlite").c_str(), 0444), 0);
    const std::vector<std::string> args = {"null", "", data_.path() + "/missing",     data_.path(),
                                           "--",   "", data_.path() + "/file/player", readOnly};
    EXPECT_EQ(runMode("refuse", args), 0) << log_;
    EXPECT_NE(log_.find("MisuseCheck: refuse held"), std::string::npos) << log_;
    for (const std::string& line : std::vector<std::string>{
             "### activity: no asset pack in  ###", "### activity: no asset pack in " + data_.path() + " ###",
             "### activity: the data folder's name holds U+0000 ###",
             "### activity: no data folder " + data_.path() + "/file/player ###",
             "### activity: progress cannot be saved in " + readOnly + " ###"}) {
        EXPECT_NE(log_.find(line), std::string::npos) << line << "\n" << log_;
    }
    EXPECT_EQ(log_.find("WARNING"), std::string::npos) << log_;
    EXPECT_EQ(storedText(readOnly, "Tutorial"), "10000");
    chmod(readOnly.c_str(), 0755);
}

TEST_F(MisuseProcess, FramesOfAnyLengthReturnAndOrdinaryFramesRunAfterThem) {
    EXPECT_EQ(runMode("frames", {titleStartPoint()}), 0) << log_;
    // Played on the board: leaving the title credited the time away and saved its time.
    EXPECT_FALSE(storedText(player_, "SaveTime").empty());
    for (const char* length : {"1.0E30", "Infinity", "NaN", "-Infinity", "3.4028235E38"}) {
        EXPECT_NE(log_.find(std::string("MisuseCheck: a frame of ") + length + " s returned"),
                  std::string::npos)
            << length << "\n"
            << log_;
    }
    EXPECT_NE(log_.find("MisuseCheck: frames held"), std::string::npos) << log_;
    EXPECT_EQ(log_.find("WARNING"), std::string::npos) << log_;
}

TEST_F(MisuseProcess, AVmThatExitsWithoutDestroyingTheGameEndsCleanlyAndKeepsTheStore) {
    EXPECT_EQ(runMode("exit"), 0) << log_;
    EXPECT_NE(log_.find("MisuseCheck: leaving without destroy"), std::string::npos) << log_;
    EXPECT_NE(log_.find("### first play cycle ###"), std::string::npos) << log_;
    // What the game saved while it ran is there, and what was there before.
    EXPECT_EQ(storedText(player_, "UserFirstSetting"), "true");
    EXPECT_EQ(storedText(player_, "Tutorial"), "10000");
}

TEST_F(MisuseProcess, EightThreadsOfCallbacksLeaveTheGameRunningItsFrames) {
    // 250 frames while eight threads send; they take a few seconds even under the sanitizers on two
    // busy cores, and the two minutes allowed are only reached by a game that stalls.
    EXPECT_EQ(runMode("flood", {"250", "120"}), 0) << log_;
    std::smatch counts;
    ASSERT_TRUE(std::regex_search(
        log_, counts,
        std::regex("MisuseCheck: 250 frames in [0-9.]+ s while 8 threads sent (\\d+) callbacks")))
        << log_;
    EXPECT_GT(std::stoll(counts[1]), 0) << counts[0];
    EXPECT_NE(log_.find("MisuseCheck: flood held"), std::string::npos) << log_;
}

TEST(LibraryProcess, AJavaProgramPlaysTheLibraryAndEveryCallAndCallbackHolds) {
    const std::vector<std::string> points = touchPoints();
    qm::test::TempFolder data;
    const std::string player = data.path() + "/player";
    storePlayer(player);
    std::vector<std::string> command = javaCommand("org.quillmarsh.test.LibraryCheck");
    command.insert(command.end(), {QM_ASSET_DIR, player});
    command.insert(command.end(), points.begin(), points.end());
    const std::string output = data.path() + "/output.txt";
    const int status = run(command, data.path(), output);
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
