// The quillmarsh executable run as a player would run it: what it says, how it ends and what it
// leaves in the data folder when something is wrong.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, because the iterator of a failed stream
// is at its end at once. A caller that must tell a missing file from an empty one has to check
// separately. Binary mode keeps the bytes as they are for the comparisons of whole stores.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts matches, not lines: two matches on one line count as two, and overlapping ones count too,
// since the search resumes one character after each hit. With "\n" as the part it counts finished
// lines, so "a\nb" gives 1.
int linesWith(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Opens the store of a player who has played before, with their coins flushed.
void openReturningProfile(SettingsStore& profile, const std::string& store, const std::string& cash) {
    // A failed ASSERT returns from this helper only, and the calling test goes on. It also needs a
    // function returning void, which is why the store comes in by reference.
    ASSERT_TRUE(profile.open(store));
    // The three keys set here are the "3 values" that the test of the unwritable folder expects
    // the game to report, so a key added here changes that test.
    profile.setBoolForKey("UserFirstSetting", true);
    profile.setIntegerForKey("Tutorial", 10000);
    profile.setStringForKey("Cash", cash);
    // The store stays open after the flush. The test of a profile in use relies on that: it reads
    // the store and its -wal file while this process still holds them.
    profile.flush();
}

// An exit code lies between 0 and 255, so the -1 set here cannot be mistaken for one. It stays
// when the fork fails or a signal ends the program.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

struct RunSettings {
    // The program is also the first entry of the child's argument list, so the arguments below
    // start with the first real one.
    std::string program = QM_GAME_PATH;
    std::vector<std::string> arguments;
    // This is both the child's working folder and the place of stdout.txt and stderr.txt. Give an
    // absolute path or ".": the output paths are built from it before the child changes folder and
    // are opened afterwards, so another relative path would be applied twice.
    std::string folder = ".";
    // Folder permissions do not stop a process that has root's override, so the tests that take
    // write permission away from the data folder set this to make the refusal real.
    bool withoutFileOverride = false;
    // Environment variables to unset in the child.
    std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
};

// Runs a program in a folder with its output going to files there; the exit status, or -1 when it
// did not exit.
ProgramRun run(const RunSettings& settings) {
    const fs::path out = fs::path(settings.folder) / "stdout.txt";
    const fs::path err = fs::path(settings.folder) / "stderr.txt";
    // The child must leave this block through execv or _exit. Returning from it would leave a
    // second copy of the test program running the remaining tests.
    const pid_t child = fork();
    if (child == 0) {
        // Folder and output are set before anything else, while the child still has all its
        // rights. A failure here shows up as exit status 126 and a failed execv as 127, so neither
        // looks like the -1 of a program that did not exit.
        if (chdir(settings.folder.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), "w", stderr)) {
            _exit(126);
        }
        // This happens in the child, so the test process keeps its own rights and can restore the
        // permissions afterwards.
        if (settings.withoutFileOverride) {
            giveUpFileOverride();
        }
        for (const std::string& name : settings.unset) {
            unsetenv(name.c_str());
        }
        // execv takes pointers to non-const characters but does not write through them, so the
        // casts are sound. The pointers borrow the strings in settings, which outlive the call.
        std::vector<char*> argv{const_cast<char*>(settings.program.c_str())};
        for (const std::string& argument : settings.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        execv(settings.program.c_str(), argv.data());
        // Reached only when execv failed, since it does not return on success. _exit skips the
        // exit handlers this child inherited from the test process.
        _exit(127);
    }
    ProgramRun result;
    int status = 0;
    // The test for a positive child comes first because waitpid with -1, the value of a failed
    // fork, would wait for any child of this process. WEXITSTATUS has a meaning only after
    // WIFEXITED, so a program killed by a signal keeps the status -1.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    // Read only after the wait, when the program has finished writing. Each run opens both files
    // anew for writing, so the text of an earlier run in the same folder is not mixed in.
    result.out = readFile(out);
    result.err = readFile(err);
    return result;
}

// Gives each test a temporary folder of its own to run the game in. data_ is only a name inside
// it: nothing creates it here, so a test can check that a refused start did not create it either,
// and a test that needs it first makes it itself.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a temporary folder the paths below would start at the root of the file system. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(temp_.path().empty());
        folder_ = temp_.path();
        data_ = folder_ + "/data";
    }

    // The game runs in folder_, so relative names in its arguments land there: "1:shot.png" would
    // become folder_/shot.png. The captured output goes there too, beside data_ and not inside it,
    // which keeps the counts of files in data_ right.
    ProgramRun game(std::vector<std::string> arguments, bool withoutFileOverride = false) const {
        RunSettings settings;
        settings.arguments = std::move(arguments);
        settings.folder = folder_;
        settings.withoutFileOverride = withoutFileOverride;
        return run(settings);
    }

    TempFolder temp_;
    std::string folder_;
    std::string data_;
};

TEST_F(CommandLineTest, AnAssetRootWithoutThePackIsOneErrorNamingTheFolderAndHowToBuildIt) {
    fs::create_directory(folder_ + "/empty");
    // The path is made canonical because the expected message must match the printed folder
    // character by character. This folder has data/ and language/ but lacks the other three, hence
    // the shorter list in its case.
    const std::string source = fs::canonical(QM_SOURCE_DIR "/assets").string();
    struct Case {
        // The value for --assets, where an empty one means that the option is left out. The next
        // field is the absolute folder the message must name: "empty" is given relative and
        // expected as folder_/empty.
        std::string assets;
        std::string named;
        std::string missing;
    };
    const Case cases[] = {
        {source, source, "(no fonts/, img/ and sound/)"},
        {"empty", folder_ + "/empty", "(no data/, language/, fonts/, img/ and sound/)"},
        // The default when run by hand: ./assets of the folder it is run from.
        {"", folder_ + "/assets", "(no data/, language/, fonts/, img/ and sound/)"},
    };
    for (const Case& c : cases) {
        for (const bool headless : {true, false}) {
            SCOPED_TRACE(c.assets + (headless ? " headless" : " window"));
            std::vector<std::string> arguments = {"--data", data_};
            if (!c.assets.empty()) {
                arguments.insert(arguments.end(), {"--assets", c.assets});
            }
            if (headless) {
                arguments.push_back("--headless");
            }
            const ProgramRun result = game(arguments);
            EXPECT_EQ(result.status, 1);
            // The whole error output is compared, so no second line may appear. The window runs
            // have no display, because run() unsets those variables, and must still print this
            // same line: the pack has to be checked before a window is needed.
            EXPECT_EQ(result.err, "quillmarsh: " + c.named + " is not an asset pack " + c.missing +
                                      "; build the pack with `cmake --build --preset release --target "
                                      "qm_assets` and pass --assets build/release/assets, or start the game "
                                      "with scripts/play.sh\n");
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(fs::exists(data_)) << "the data folder was touched";
        }
    }
}

TEST_F(CommandLineTest, AnUnwritableDataFolderKeepsTheProfileAndSaysOnceThatProgressIsNotSaved) {
    fs::create_directory(data_);
    const std::string store = data_ + "/settings.sqlite";
    {
        // The inner scope ends this store object before the file's bytes are taken as the
        // reference for the later comparison.
        SettingsStore profile;
        openReturningProfile(profile, store, "123456");
    }
    const std::string before = readFile(store);
    // Mode 0555 lets the game list and read the folder but not create or replace anything in it.
    fs::permissions(data_, fs::perms(0555));
    const ProgramRun result =
        game({"--assets", QM_ASSET_DIR, "--data", data_, "--headless", "--seconds", "1"}, true);
    // Write permission comes back before the first check, so the folder can be emptied again
    // whichever check fails.
    fs::permissions(data_, fs::perms(0755));

    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(linesWith(result.err, "progress will not be saved"), 1) << result.err;
    EXPECT_NE(result.err.find("quillmarsh: progress will not be saved: the store in " + data_ +
                              " cannot be written\n"),
              std::string::npos)
        << result.err;
    // The profile was read from the file: three values, not a fresh start.
    EXPECT_EQ(
        linesWith(result.out, "### settings: read 3 values from " + store + "; changes are not saved ###"), 1)
        << result.out;
    EXPECT_TRUE(readFile(store) == before) << "the store changed";
    // The store and the lock file its first open left.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 2);
    EXPECT_TRUE(fs::exists(store + ".lock"));
}

TEST_F(CommandLineTest, AScreenshotIsRefusedWithoutTheWindow) {
    const ProgramRun result =
        game({"--assets", QM_ASSET_DIR, "--data", data_, "--headless", "--screenshot", "1:shot.png"});
    // Options the program refuses end it with 2, while the missing asset pack above ends it with
    // 1.
    EXPECT_EQ(result.status, 2);
    // Compares the first line with its line end, whatever follows it. Without any line end, find
    // gives npos, adding 1 wraps to 0 and the empty result fails the comparison.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
              "quillmarsh: --screenshot needs the window; it does not work with --headless\n");
    EXPECT_FALSE(fs::exists(folder_ + "/shot.png"));
    EXPECT_FALSE(fs::exists(data_));
}

TEST_F(CommandLineTest, ATapNeedsATimeAndAPointOfTheDesignFrameAndTheWindow) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const char* malformed = "quillmarsh: --tap takes SECONDS:X,Y inside the 720 x 1280 design frame\n";
    // The frame includes its far edges. 721 and 1281 lie one past them and are malformed, while
    // 720,1280 in the last case gets through that check and is refused only for the missing
    // window.
    const Case cases[] = {
        {{"--tap", "3:648"}, malformed},
        {{"--tap", ":648,115"}, malformed},
        {{"--tap", "3:,115"}, malformed},
        {{"--tap", "3:648,"}, malformed},
        {{"--tap", "3:-1,115"}, malformed},
        {{"--tap", "3:721,115"}, malformed},
        {{"--tap", "3:720,1281"}, malformed},
        {{"--headless", "--tap", "3:720,1280"},
         "quillmarsh: --tap needs the window; it does not work with --headless\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--assets", QM_ASSET_DIR, "--data", data_};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun result = game(arguments);
        EXPECT_EQ(result.status, 2) << c.arguments.back();
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.error) << c.arguments.back();
    }
    EXPECT_FALSE(fs::exists(data_));
}

TEST_F(CommandLineTest, AHeadlessRunStopsAtQuitAtOrAfterItsSeconds) {
    struct Case {
        std::vector<std::string> arguments;
        const char* stop;
    };
    // The earlier of the two limits wins: 3 seconds with --quit-at 0.25 stops at 0.250. With
    // neither option a headless run lasts 5 seconds. The four runs share data_, so the later ones
    // start on the profile the first one left.
    const Case cases[] = {
        {{"--quit-at", "0.5"}, "0.500"},
        {{"--seconds", "1"}, "1.000"},
        {{"--seconds", "3", "--quit-at", "0.25"}, "0.250"},
        {{}, "5.000"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--assets", QM_ASSET_DIR, "--data", data_, "--headless"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(c.stop);
        const ProgramRun result = game(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(linesWith(result.out, "quillmarsh: stopped at "), 1) << result.out;
        EXPECT_NE(result.out.find(std::string("quillmarsh: stopped at ") + c.stop + " s of game time\n"),
                  std::string::npos)
            << result.out;
    }
}

TEST_F(CommandLineTest, TheDesktopHostKeepsTheRemindersTheGameSchedulesInTheDataFolder) {
    const ProgramRun result =
        game({"--assets", QM_ASSET_DIR, "--data", data_, "--headless", "--seconds", "0.5"});
    ASSERT_EQ(result.status, 0) << result.err;
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing. A missing file reads as empty text and ends the same way, so the assertion below
    // fails and shows what was read.
    const nlohmann::json reminders =
        nlohmann::json::parse(readFile(fs::path(data_) / "reminders.json"), nullptr, false);
    ASSERT_TRUE(reminders.is_object()) << readFile(fs::path(data_) / "reminders.json");
    EXPECT_GE(reminders.size(), 7u);
    // One logged call for each entry in the file: a second call for the same id would raise the
    // count of calls but not the number of entries.
    EXPECT_EQ(linesWith(result.out, "### desktop host: fnNotificationSettingJNI("),
              static_cast<int>(reminders.size()));
    for (const auto& [id, reminder] : reminders.items()) {
        EXPECT_FALSE(reminder.value("title", "").empty()) << id;
        // The time is stored as decimal text. A reminder without one falls back to "0" and fails
        // this check.
        EXPECT_GT(std::stoll(reminder.value("time", "0")), 1700000000) << id;
    }
}

// scripts/play.sh copied into a stand-in of the repository whose setup, build and game only say
// where they ran and with what.
TEST_F(CommandLineTest, PlayScriptTakesRelativePathsFromTheCallersFolder) {
    const fs::path repository = fs::path(folder_) / "repository";
    const fs::path caller = fs::path(folder_) / "caller";
    fs::create_directories(repository / "scripts");
    fs::create_directories(repository / "build/release");
    fs::create_directories(caller);
    fs::create_directories(fs::path(folder_) / "bin");
    fs::copy_file(QM_SOURCE_DIR "/scripts/play.sh", repository / "scripts/play.sh");
    // The temporary stream closes at the end of its statement, so the script is completely written
    // before it is made executable and run.
    const auto script = [](const fs::path& p, const std::string& body) {
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms(0755));
    };
    script(repository / "scripts/setup.sh", "exit 0\n");
    // This fake cmake appends, so that every call leaves its own line. It writes to an absolute
    // path because it runs in whatever folder the play script has changed to.
    script(fs::path(folder_) / "bin/cmake", "echo \"cmake in $(pwd)\" >> \"" + folder_ + "/build.txt\"\n");
    script(repository / "build/release/quillmarsh",
           "echo \"game in $(pwd)\"\nfor a in \"$@\"; do echo \"$a\"; done\n");

    RunSettings settings;
    settings.program = "/bin/sh";
    settings.folder = caller.string();
    // The shell puts the fake cmake's folder at the front of PATH, so the play script finds it
    // before a real one. The script is called by a relative path from the caller's folder, as a
    // player in another folder would do.
    settings.arguments = {
        "-c", "PATH=\"" + folder_ + "/bin:$PATH\" ../repository/scripts/play.sh --data mine --fresh"};
    const ProgramRun result = run(settings);
    EXPECT_EQ(result.status, 0) << result.err;
    // The game must start in the caller's folder and receive "mine" unchanged, so that the
    // relative data folder still means the caller's. The asset folder, which the script adds
    // itself, is absolute for the same reason.
    EXPECT_EQ(result.out, "game in " + caller.string() + "\n--assets\n" + repository.string() +
                              "/build/release/assets\n--data\nmine\n--fresh\n");
    const std::string build = readFile(folder_ + "/build.txt");
    // Two lines: the script calls cmake twice, both times from the repository and not from the
    // caller's folder.
    EXPECT_EQ(build, "cmake in " + repository.string() + "\ncmake in " + repository.string() + "\n");
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The simulator: its bad input ends before any profile is made or changed.
class SimulateTest : public CommandLineTest {
protected:
    // Puts the subcommand and the asset pack in front of the caller's arguments, so callers must
    // not give --assets again. It runs through game(), so "--out first" writes folder_/first.csv.
    ProgramRun simulate(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"simulate", "--assets", QM_ASSET_DIR, "--no-plot"});
        return game(std::move(arguments));
    }
    // Returns an absolute path, so the script is found whatever folder the program runs in. A
    // second script of the same name replaces the first.
    std::string writeScript(const std::string& name, const std::string& text) const {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // The ways of starting on the profile in data_: the game and the simulator, each with and
    // without --fresh, and what each must say when another running game has the profile.
    struct Start {
        std::vector<std::string> arguments;
        // Chooses the runner in expectRefused(). simulate() adds --assets itself, so the
        // simulator's arguments below leave it out while the game's carry it.
        bool simulator;
        std::string message;
    };
    std::vector<Start> startsOnTheProfile() const {
        // The game names the folder and the simulator names the store file, so there are two
        // texts. They are searched for within the error line and need not be all of it.
        const std::string inUse =
            "quillmarsh: the profile in " + data_ + " is in use by another running game";
        const std::string simInUse =
            "--profile: the store " + data_ + "/settings.sqlite is in use by another running game";
        const std::vector<std::string> headless = {"--assets",   QM_ASSET_DIR, "--data", data_,
                                                   "--headless", "--seconds",  "1"};
        std::vector<std::string> headlessFresh = headless;
        headlessFresh.push_back("--fresh");
        return {
            {headless, false, inUse},
            {headlessFresh, false, inUse},
            {{"--hours", "0.01", "--profile", data_}, true, simInUse},
            {{"--hours", "0.01", "--profile", data_, "--fresh"}, true, simInUse},
        };
    }
    // Runs the start, which must be refused at once: one line naming why, and a non-zero exit.
    void expectRefused(const Start& start) const {
        const ProgramRun result = start.simulator ? simulate(start.arguments) : game(start.arguments);
        EXPECT_EQ(result.status, 1) << result.err;
        // One line end in the whole error output, so the refusal may not be followed by a second
        // message. These checks are not fatal, which lets the caller's loop go on to the remaining
        // starts.
        EXPECT_EQ(linesWith(result.err, "\n"), 1) << result.err;
        EXPECT_NE(result.err.find(start.message), std::string::npos) << result.err;
    }
};

// The game run headless on a profile for a game day, left running until it is killed: its output
// goes to a pipe that is read only up to its first line, after which the game blocks on it, still
// holding its profile.
class RunningGame {
public:
    // When the pipe cannot be made, both members keep -1, so playing() and kill() return false and
    // the destructor has nothing to end. A failed fork also makes playing() return false, as the
    // pipe then has no writer.
    explicit RunningGame(const std::string& data) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // Standard output becomes a copy of the pipe's write end, after which the two original
            // descriptors are not needed. A read end kept open in the game would keep the pipe
            // alive even without its reader.
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            unsetenv("DISPLAY");
            execl(QM_GAME_PATH, QM_GAME_PATH, "--assets", QM_ASSET_DIR, "--data", data.c_str(), "--headless",
                  "--seconds", "86400", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent gives up its write end so that the game holds the only one. Otherwise read()
        // would never report the end of the output, and playing() would hang if the game died
        // before its first line.
        close(out[1]);
        output_ = out[0];
    }
    ~RunningGame() {
        // The game is ended before its pipe is closed, since a write to a pipe without a reader
        // would end it in another way. A test that stops early at an ASSERT also leaves no process
        // behind.
        kill();
        if (output_ >= 0) {
            close(output_);
        }
    }
    // A copy would kill the same process and close the same descriptor a second time.
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Whether the game printed its first line: the game prints nothing before its profile is open.
    bool playing() {
        std::string line;
        char c = 0;
        // Reads one byte at a time so that nothing after the first line is taken out of the pipe.
        // The end of the output or a read error gives something other than 1 and ends the loop
        // with false.
        while (output_ >= 0 && read(output_, &c, 1) == 1) {
            if (c == '\n') {
                return true;
            }
            line += c;
        }
        return false;
    }
    // Kills the game; true when it was still running then.
    bool kill() {
        // Guards the second call, the one from the destructor, and a failed fork. It must come
        // before the signal: kill with a process id of -1 would reach every process this user may
        // signal.
        if (pid_ <= 0) {
            return false;
        }
        ::kill(pid_, SIGKILL);
        int status = 0;
        // A game that had already ended by itself still accepts the signal, but waitpid then
        // reports its own exit. Only a status of death by SIGKILL shows that it was running until
        // now.
        const bool wasRunning =
            waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Once waited for, the process id may be given to another process, so it must not be used
        // again.
        pid_ = -1;
        return wasRunning;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Both files are compared byte by byte after each start, because a second SQLite connection could
// change them without changing any value, for example by moving the log into the store.
TEST_F(SimulateTest, AProfileInUseByAnotherRunningGameIsRefusedAndLeftAsItIs) {
    fs::create_directory(data_);
    const std::string store = data_ + "/settings.sqlite";
    // The running game: this process, with the profile open and a commit in its log.
    SettingsStore running;
    openReturningProfile(running, store, "777");
    const std::string file = readFile(store);
    const std::string log = readFile(store + "-wal");
    // A missing log also reads as empty, and comparing empty with empty below would prove nothing.
    ASSERT_FALSE(log.empty());
    for (const Start& start : startsOnTheProfile()) {
        SCOPED_TRACE(start.arguments.back());
        expectRefused(start);
        EXPECT_TRUE(readFile(store) == file) << "the store changed";
        EXPECT_TRUE(readFile(store + "-wal") == log) << "the log changed";
    }
    EXPECT_EQ(running.getStringForKey("Cash"), "777");
    // The running store must let go of the profile first, or the open below would be refused like
    // the other starts.
    running.close();
    SettingsStore after;
    ASSERT_TRUE(after.open(store));
    EXPECT_EQ(after.getStringForKey("Cash"), "777");
}

TEST_F(SimulateTest, ASecondGameOnTheProfileOfARunningGameIsRefusedAndTheFirstPlaysOnWithIt) {
    fs::create_directory(data_);
    const std::string store = data_ + "/settings.sqlite";
    {
        SettingsStore profile;
        openReturningProfile(profile, store, "777");
        // A key the game never writes: a profile deleted or started anew would lack it.
        profile.setStringForKey("Kept", "yes");
        // The profile has to be free before the game starts, or the game itself would be refused.
        profile.close();
    }
    RunningGame first(data_);
    // Waiting for the first line makes sure that the first game holds the profile before any other
    // start is tried. Without it the others could get there first.
    ASSERT_TRUE(first.playing());
    for (const Start& start : startsOnTheProfile()) {
        SCOPED_TRACE(start.arguments.back());
        expectRefused(start);
    }
    // True only if the first game was still running after all four refused starts. The open below
    // then also shows that a killed game does not keep its profile in use.
    EXPECT_TRUE(first.kill()) << "the first game did not play on";
    SettingsStore after;
    ASSERT_TRUE(after.open(store));
    EXPECT_EQ(after.getStringForKey("Kept"), "yes");
    EXPECT_EQ(after.getIntegerForKey("Tutorial"), 10000);
}

TEST_F(CommandLineTest, ADamagedProfileIsSetAsideAsItWasAndANewGameStartsWithAWord) {
    fs::create_directory(data_);
    const std::string store = data_ + "/settings.sqlite";
    // The text begins like a SQLite file but has only 32 bytes, fewer than the 100 of a database
    // header, so it cannot be opened as a store.
    std::ofstream(store, std::ios::binary) << "SQLite format 3 and then garbage";
    const ProgramRun result =
        game({"--assets", QM_ASSET_DIR, "--data", data_, "--headless", "--seconds", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data_)) {
        // The test fixes only the start of the name and takes the rest from the folder. The full
        // path is then expected in the message to the player.
        if (entry.path().filename().string().starts_with("settings.sqlite.corrupt-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), "SQLite format 3 and then garbage");
    EXPECT_EQ(linesWith(result.err, "quillmarsh: the profile in " + data_ +
                                        " was damaged: a new one was started and the old file kept as " +
                                        aside[0].string() + "\n"),
              1)
        << result.err;
    SettingsStore fresh;
    ASSERT_TRUE(fresh.open(store));
    EXPECT_TRUE(fresh.getBoolForKey("UserFirstSetting")) << "no new game was saved";
}

TEST_F(SimulateTest, BadInputIsOneLineNamingTheOptionOrLineAndChangesNoProfile) {
    const std::string unknownVerb = writeScript("verb.txt", "1 touch 10,10\n2 jump\n");
    const std::string backwards = writeScript("back.txt", "# start\n5 back\n4 back\n");
    const std::string offScreen = writeScript("off.txt", "1 touch 721,10\n");
    const std::string negative = writeScript("neg.txt", "1 drag 10,10 -5,10\n");
    const std::string noTables = folder_ + "/no-tables";
    fs::create_directory(noTables);
    const std::string emptyLevels = folder_ + "/empty-levels";
    fs::copy(std::string(QM_ASSET_DIR) + "/data", emptyLevels);
    // Opening with trunc empties this one table. The others stay as copied, so the complaint can
    // only be about leveldata.csv.
    std::ofstream(emptyLevels + "/leveldata.csv", std::ios::trunc).flush();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Many values lie just past a limit: 2161 hours against 90 days of 24 hours, which is 2160,
    // 1441 minutes against the 1440 of a day, and 4294967296 against the largest 32-bit seed. The
    // range cases of --every and --visits name the casual policy, since without it those options
    // are refused for another reason.
    const std::vector<Case> cases = {
        {{"--policy", "lazy"}, "--policy takes idle, casual or engaged, not \"lazy\""},
        {{"--hours", "0"}, "--hours takes a positive number"},
        {{"--hours", "-3"}, "--hours takes a positive number"},
        {{"--hours", "2161"}, "--hours takes a positive number"},
        {{"--days", "91"}, "--days takes a positive number"},
        {{"--every", "0", "--policy", "casual"}, "--every takes whole minutes from 1 to 1440"},
        {{"--tz", "../etc"}, "--tz takes a zone the system knows"},
        {{"--tz", "Mars/Olympus_Mons"},
         "--tz takes a zone the system knows, such as UTC or Asia/Seoul, not \"Mars/Olympus_Mons\""},
        {{"--tz", "Seoul"}, "--tz takes a zone the system knows"},
        {{"--hours", "1.5.5"}, "--hours takes a positive number up to 90 days of game time, not \"1.5.5\""},
        {{"--hours", "2160.0001"}, "--hours takes a positive number"},
        {{"--hours", "1e3"}, "--hours takes a positive number"},
        {{"--hours", "."}, "--hours takes a positive number"},
        {{"--days", "90.0001"}, "--days takes a positive number"},
        {{"--seed", "0x10"}, "--seed takes a number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed takes a number from 0 to 4294967295"},
        {{"--every", "1441", "--policy", "casual"}, "--every takes whole minutes from 1 to 1440"},
        {{"--every", "30"}, "--every and --visits are the casual player's"},
        {{"--visits", "8:00", "--policy", "engaged"}, "--every and --visits are the casual player's"},
        {{"--visits", "12:30,8:00", "--policy", "casual"}, "--visits takes times of day in order"},
        {{"--visits", "24:00", "--policy", "casual"}, "--visits takes times of day in order"},
        {{"--visits", "8:0", "--policy", "casual"}, "--visits takes times of day in order"},
        {{"--every", "5", "--visits", "8:00", "--policy", "casual"}, "give --every or --visits once"},
        {{"--hours", "1", "--days", "1"}, "give --hours or --days once"},
        {{"--seed", "1", "--seed", "2"}, "give --seed once"},
        {{"--start", "2024-02-30T10:00"}, "--start takes seconds since 1970 or a date and time"},
        {{"--start", "2024-03-05 10:00"}, "--start takes seconds since 1970 or a date and time"},
        {{"--start", "4102444801"}, "--start takes seconds since 1970 or a date and time"},
        {{"--script", unknownVerb}, "line 2: unknown verb \"jump\""},
        {{"--script", backwards}, "line 3: the time goes back"},
        {{"--script", offScreen}, "line 1: touch takes X,Y inside the 720 x 1280 frame"},
        {{"--script", negative}, "line 1: drag takes X,Y X,Y inside the 720 x 1280 frame"},
        {{"--script", unknownVerb, "--policy", "idle"}, "--script plays instead of a policy"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--runs", "0"}, "--runs takes a whole number from 1 to 10000, not \"0\""},
        {{"--runs", "2", "--jobs", "0"}, "--jobs takes a whole number from 1 to 10000, not \"0\""},
        {{"--runs", "2"}, "--runs and --compare play fresh profiles: give no --profile with them"},
        {{"--jobs", "2"}, "--jobs needs --runs or --compare"},
        {{"--seed", "4294967294", "--runs", "3"}, "--runs 3 from --seed 4294967294 goes past the last seed"},
        {{"--tables", noTables}, "tables " + noTables + ": petdata.csv is missing"},
        {{"--tables", emptyLevels}, "tables " + emptyLevels + ": leveldata.csv is empty"},
        {{"--tables", emptyLevels, "--compare", emptyLevels}, "--compare plays the pack's tables against"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Each case also names a profile, so the last check can see whether its folder was made.
        // The case of "--runs 2" depends on this: the profile added here is what it is refused
        // for.
        arguments.insert(arguments.end(), {"--profile", data_});
        const ProgramRun result = simulate(arguments);
        SCOPED_TRACE(c.message);
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(linesWith(result.err, "\n"), 1) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(data_)) << "the profile folder was made";
    }
}

TEST_F(SimulateTest, AProfileFolderThatCannotBeWrittenIsRefusedBeforeItsStoreIsTouched) {
    fs::create_directory(data_);
    std::ofstream(data_ + "/settings.sqlite") << "kept";
    fs::permissions(data_, fs::perms::owner_read | fs::perms::owner_exec);
    // The settings are filled in by hand because simulate() has no way to pass on
    // withoutFileOverride.
    RunSettings settings;
    settings.arguments = {"simulate", "--assets", QM_ASSET_DIR, "--no-plot", "--profile", data_, "--fresh"};
    settings.folder = folder_;
    settings.withoutFileOverride = true;
    const ProgramRun result = run(settings);
    // Restored before the checks, as the kept file is read again and the folder must be removable
    // even if one of them fails.
    fs::permissions(data_, fs::perms::owner_all);
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("--profile " + data_ + " is not a folder that can be written"),
              std::string::npos)
        << result.err;
    // Even with --fresh, which starts the profile anew, the old file must still have its text: the
    // folder is checked before anything is deleted.
    EXPECT_EQ(readFile(data_ + "/settings.sqlite"), "kept");
}

// One game minute here, fast enough for the debug and sanitizer builds; the release build's ctest compares
// two runs of a whole game hour (tests/app/SameSeedTwice.cmake).
TEST_F(SimulateTest, TheSameSeedGivesTheSameGameTwice) {
    std::vector<std::string> outputs;
    for (const char* name : {"first", "second"}) {
        // 0.0166667 hours are 60.00012 seconds, shown as 00:01:00.00. The two runs differ only in
        // the name of their output, so any other difference comes from the game.
        const ProgramRun result =
            simulate({"--policy", "engaged", "--hours", "0.0166667", "--seed", "7", "--out", name});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("policy engaged, 00:01:00.00 of game time"), std::string::npos)
            << result.out;
        // The printed report and the table are joined so that one comparison covers both.
        outputs.push_back(result.out + readFile(folder_ + "/" + name + ".csv"));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    // A row a game minute, and the engaged player got somewhere.
    EXPECT_EQ(linesWith(outputs[0], "\n60,1,"), 1);
    EXPECT_NE(outputs[0].find("at the end (the last frame, 00:01:00.00): "), std::string::npos) << outputs[0];
    // A fresh game begins with 600 coins, as the script test below asserts. A report that still
    // ended on 600 would mean the player had changed nothing, and two idle games would be equal
    // without proving much.
    EXPECT_EQ(outputs[0].find("): 600 coins"), std::string::npos) << outputs[0];
}

// Each run of --runs is the run its seed gives alone, and the pack's tables played as a tables
// folder give the same game as the pack.
TEST_F(SimulateTest, ManyRunsAreTheRunsOfTheirSeedsAlone) {
    const std::string minute = "0.0166667";
    const ProgramRun many =
        simulate({"--hours", minute, "--seed", "5", "--runs", "2", "--jobs", "2", "--out", "many"});
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_NE(many.out.find("2 runs, seeds 5-6"), std::string::npos) << many.out;
    const nlohmann::json spread = nlohmann::json::parse(readFile(folder_ + "/many.json"));
    EXPECT_EQ(spread.at("spread").at("seeds"), nlohmann::json::array({5, 6}));

    // Seed 6 is the second of the two runs, so a state carried over from seed 5 or shared between
    // the two jobs would show up as a difference here.
    const ProgramRun alone = simulate({"--hours", minute, "--seed", "6", "--out", "alone"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(readFile(folder_ + "/many-runs/seed-6.json"), readFile(folder_ + "/alone.json"));
    EXPECT_EQ(readFile(folder_ + "/many-runs/seed-6.csv"), readFile(folder_ + "/alone.csv"));

    fs::copy(std::string(QM_ASSET_DIR) + "/data", folder_ + "/tables");
    const ProgramRun tables =
        simulate({"--hours", minute, "--seed", "6", "--tables", "tables", "--out", "tables"});
    ASSERT_EQ(tables.status, 0) << tables.err;
    nlohmann::json played = nlohmann::json::parse(readFile(folder_ + "/tables.json"));
    EXPECT_EQ(played.at("options").at("tables"), "tables");
    // The recorded tables option is the one field expected to differ from the run on the pack, so
    // it is blanked before the comparison. Every other field, results included, must be equal.
    played["options"]["tables"] = "";
    EXPECT_EQ(played, nlohmann::json::parse(readFile(folder_ + "/alone.json")));
}

TEST_F(SimulateTest, AScriptPlaysHeadlessAndAFailedAssertionEndsItWithItsLine) {
    // A fresh install: the start button of the title begins the tutorial, whose greeting ignores the
    // shop button and the back key.
    const std::string good = writeScript("good.txt",
                                         "0.5 touch 360,300\n"
                                         "3 touch 648,115\n"
                                         "5 back\n"
                                         "6 assert Tutorial 2\n"
                                         "6 assert Cash 600\n");
    const ProgramRun played = simulate({"--script", good});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("policy script"), std::string::npos) << played.out;

    const std::string bad = writeScript("bad.txt", "1 assert Cash 601\n2 assert NoSuchKey 1\n");
    const ProgramRun failed = simulate({"--script", bad});
    // A script that is well formed but whose assertion fails ends with 1. A script that cannot be
    // read as one ends with 2, as the test of bad scripts below expects.
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("line 1: Cash is \"600\", not \"601\""), std::string::npos) << failed.err;

    // A step at the very end of the game time plays after the last frame; one past it does not.
    const std::string atTheEnd = writeScript("end.txt", "2 assert Cash 601\n");
    // 0.000555556 hours are 2.0000016 seconds, so the step at 2 is just inside the game time. The
    // wrong amount of 601 makes it fail on purpose: the message proves that the step was played.
    const ProgramRun last = simulate({"--script", atTheEnd, "--hours", "0.000555556"});
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.err.find("line 1: Cash is \"600\", not \"601\""), std::string::npos) << last.err;
    // 2.02 lies after the 2.0000016 seconds of the run. The assertion itself would hold, so the
    // failure can only come from the step that was never reached.
    const std::string pastTheEnd = writeScript("past.txt", "2.02 assert Cash 600\n");
    const ProgramRun past = simulate({"--script", pastTheEnd, "--hours", "0.000555556"});
    EXPECT_EQ(past.status, 1);
    EXPECT_NE(past.err.find("the game time ended before the script"), std::string::npos) << past.err;

    const std::string missing = writeScript("missing.txt", "1 assert NoSuchKey 1\n");
    const ProgramRun absent = simulate({"--script", missing});
    EXPECT_EQ(absent.status, 1);
    EXPECT_NE(absent.err.find("line 1: the store has no key NoSuchKey"), std::string::npos) << absent.err;
}

// The kinds of script a player may get wrong, each refused before any profile is opened, let alone
// deleted by --fresh.
std::vector<std::pair<std::string, std::string>> malformedScripts() {
    // Each pair is a script and a part of the message it must give. 7776001 is one second more
    // than 90 days of 86400 seconds, which is 7776000.
    return {
        {"", "the script has no step"},
        {"2 jump\n", "line 1: unknown verb \"jump\""},
        {"5 back\n4 back\n", "line 2: the time goes back"},
        {"1 touch 721,10\n", "line 1: touch takes X,Y inside the 720 x 1280 frame"},
        {". back\n", "line 1: \".\" is not a game time"},
        {"7776001 back\n", "line 1: \"7776001\" is not a game time"},
        {"1 background\n2 touch 1,1\n", "line 2: a background is followed by its foreground"},
        {"1 assert\n", "line 1: assert takes a store key"},
    };
}

TEST_F(SimulateTest, ABadScriptLeavesAKeptProfileByteForByteInBothModes) {
    fs::create_directory(data_);
    const std::string store = data_ + "/settings.sqlite";
    {
        SettingsStore profile;
        ASSERT_TRUE(profile.open(store));
        profile.setBoolForKey("UserFirstSetting", true);
        profile.setStringForKey("Cash", "123456");
        profile.close();
    }
    const std::string before = readFile(store);
    // The names are collected in a set because a folder is listed in no fixed order. Comparing the
    // sets at the end shows any file that was added or removed beside the store.
    const auto namesIn = [](const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    const std::set<std::string> files = namesIn(data_);
    auto scripts = malformedScripts();
    // What one mode cannot play is refused by it alike.
    scripts.push_back({"1 screenshot shop.png\n", "line 1: a screenshot needs the window"});
    scripts.push_back({"1 background\n1 foreground 60\n", "line 2: in the window the time away"});
    int n = 0;
    for (const auto& [text, message] : scripts) {
        const std::string path = writeScript("bad" + std::to_string(n++) + ".txt", text);
        // The mode that can play a script is told from its expected message. "a screenshot needs
        // the window" contains "screenshot" but not "in the window", so only the simulator must
        // refuse it; the script with the time away is refused only by the windowed game. The
        // scripts from malformedScripts() match neither text and run in both modes.
        const bool windowOnly = message.find("screenshot") != std::string::npos;
        const bool headlessOnly = message.find("in the window") != std::string::npos;
        SCOPED_TRACE(text);
        if (!windowOnly) {
            // No --headless here, and run() leaves no display. The script must therefore be
            // refused before a window is opened as well as before --fresh deletes anything.
            const ProgramRun played =
                game({"play", "--assets", QM_ASSET_DIR, "--data", data_, "--fresh", "--script", path});
            EXPECT_EQ(played.status, 2);
            EXPECT_NE(played.err.find(message), std::string::npos) << played.err;
            EXPECT_EQ(linesWith(played.err, "\n"), 1) << played.err;
        }
        if (!headlessOnly) {
            const ProgramRun simulated = simulate({"--profile", data_, "--fresh", "--script", path});
            EXPECT_EQ(simulated.status, 2);
            EXPECT_NE(simulated.err.find(message), std::string::npos) << simulated.err;
            EXPECT_EQ(linesWith(simulated.err, "\n"), 1) << simulated.err;
        }
        EXPECT_TRUE(readFile(store) == before) << "the profile changed";
    }
    const ProgramRun missing = game(
        {"play", "--assets", QM_ASSET_DIR, "--data", data_, "--fresh", "--script", folder_ + "/none.txt"});
    EXPECT_EQ(missing.err, "quillmarsh: cannot read " + folder_ + "/none.txt\n");
    EXPECT_TRUE(readFile(store) == before) << "the profile changed";
    // The folder "no" does not exist, so the recording cannot be created. This too has to be found
    // out before --fresh touches the profile.
    const ProgramRun unwritable = game(
        {"play", "--assets", QM_ASSET_DIR, "--data", data_, "--fresh", "--record", folder_ + "/no/such.txt"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err, "quillmarsh: cannot write " + folder_ + "/no/such.txt\n");
    EXPECT_TRUE(readFile(store) == before) << "the profile changed";
    EXPECT_EQ(namesIn(data_), files);
}

TEST_F(CommandLineTest, NumbersAreDigitsWithinTheirRangeAndAnOptionIsGivenOnce) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Several values are ones a lenient number parser would take: "0x10", "1e9", " 7" and "+5".
    // The malformed --screenshot and --tap are reported for their form although --headless is
    // given too, so the form is checked first. The last case is a repeated option because the loop
    // already gives --data.
    const Case cases[] = {
        {{"--seconds", "5abc"}, "quillmarsh: --seconds takes a positive number of seconds up to 86400\n"},
        {{"--seconds", "0x10"}, "quillmarsh: --seconds takes a positive number of seconds up to 86400\n"},
        {{"--seconds", "86400.5"}, "quillmarsh: --seconds takes a positive number of seconds up to 86400\n"},
        {{"--seconds", "0"}, "quillmarsh: --seconds takes a positive number of seconds up to 86400\n"},
        {{"--quit-at", "1.5.5"}, "quillmarsh: --quit-at takes a positive number of seconds up to 86400\n"},
        {{"--seed", "-1"}, "quillmarsh: --seed takes a number from 0 to 4294967295\n"},
        {{"--seed", " 7"}, "quillmarsh: --seed takes a number from 0 to 4294967295\n"},
        {{"--clock", "1e9"}, "quillmarsh: --clock takes seconds since 1970, up to the year 2100\n"},
        {{"--size", "450x800x2"}, "quillmarsh: --size takes WIDTHxHEIGHT, each from 64 to 8192\n"},
        {{"--screenshot", "1e2:a.png"}, "quillmarsh: --screenshot takes SECONDS:FILE.png\n"},
        {{"--tap", "1:+5,5"}, "quillmarsh: --tap takes SECONDS:X,Y inside the 720 x 1280 design frame\n"},
        {{"--seconds", "1", "--seconds", "2"}, "quillmarsh: give --seconds once\n"},
        {{"--data", "b"}, "quillmarsh: give --data once\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--assets", QM_ASSET_DIR, "--data", data_, "--headless"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun result = game(arguments);
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.error);
    }
    EXPECT_FALSE(fs::exists(data_));
    // The ends of the ranges are numbers.
    const ProgramRun edge = game({"--assets", QM_ASSET_DIR, "--data", data_, "--headless", "--seed",
                                  "4294967295", "--seconds", "0.5", "--quit-at", "0.25"});
    EXPECT_EQ(edge.status, 0) << edge.err;
}

TEST_F(SimulateTest, TheZoneAndTheScheduleInLocalTimeDecideWhenTheCasualPlayerComesBack) {
    // 09:30 UTC is 18:30 in Seoul: a visit at 10:00 comes half an hour later in UTC, not within the
    // hour in Seoul.
    struct Case {
        const char* zone;
        const char* start;
        const char* visits;
    };
    // Both runs start at the same instant, 09:30 UTC. In UTC the visit at 10:00 is 1800 seconds
    // away and falls within the hour played. In Seoul it is 18:30, the next visit is at 22:00, and
    // three and a half hours are more than the run lasts.
    const Case cases[] = {
        {"UTC", "2024-03-05T09:30",
         "visit,back_at,local_time,away_seconds,away_credit,welcome_bonus,left_at\n"
         "0,0,2024-03-05 09:30:00,"},
        {"Asia/Seoul", "2024-03-05T18:30",
         "visit,back_at,local_time,away_seconds,away_credit,welcome_bonus,left_at\n"
         "0,0,2024-03-05 18:30:00,"},
    };
    std::vector<std::string> logs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The first three letters, "UTC" and "Asi", keep the slash of the zone name out of the
        // file name.
        const std::string out = folder_ + "/" + std::string(c.zone).substr(0, 3);
        const ProgramRun result = simulate({"--policy", "casual", "--visits", "10:00,22:00", "--hours", "1",
                                            "--tz", c.zone, "--start", c.start, "--out", out});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("visits: "), std::string::npos) << result.out;
        logs.push_back(readFile(out + "-visits.csv"));
        // A search backwards from position 0 can match only at the very start, so this checks the
        // beginning of the log.
        EXPECT_EQ(logs.back().rfind(c.visits, 0), 0u) << logs.back();
    }
    // Three lines are the header, the first visit and the one at 10:00. The Seoul log below has
    // only the first two.
    EXPECT_EQ(linesWith(logs[0], "\n"), 3) << logs[0];
    EXPECT_NE(logs[0].find("\n1,1800,2024-03-05 10:00:"), std::string::npos) << logs[0];
    EXPECT_EQ(linesWith(logs[1], "\n"), 2) << logs[1];
}

TEST_F(SimulateTest, TheReadmesExampleScriptPlaysHeadless) {
    const std::string readme = readFile(QM_SOURCE_DIR "/README.md");
    const std::size_t section = readme.find("### Scripted games");
    ASSERT_NE(section, std::string::npos);
    // The block must open with three backticks and a line end, without a language name. The script
    // begins 4 characters after that position: with the opening at 100 and the closing at 150, it
    // is the 46 characters from 104 on.
    const std::size_t start = readme.find("```\n", section);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```", start + 4);
    const std::string path = writeScript("readme.txt", readme.substr(start + 4, end - start - 4));
    const ProgramRun played = simulate({"--script", path, "--profile", data_});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("policy script"), std::string::npos) << played.out;
}

}  // namespace
}  // namespace qm::test
