/*
 * Checks how HostFile reads, appends to and replaces a small file at a path where something else
 * may stand, such as a FIFO, a device link, a folder or an oversized file. Reading and appending
 * first move such a thing to an aside name built from the clock's time, then go on as if the path
 * were free. The fixture therefore fixes the shared clock, which makes that name predictable, and
 * silences the log while its history stays available for checks. Both are process-wide and are put
 * back after each test.
 */
#include "game/platform/desktop/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "tests/support/FileText.h"
#include "tests/support/PlatformSkips.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::fileText;

namespace fs = std::filesystem;

// Any fixed second would do; it becomes part of the aside name, as in
// "reminders.json.aside-1709631000".
constexpr std::int64_t kNow = 1709631000;

class HostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([](std::string_view) {});
        Log::clearHistory();
        Clock::shared().setFixedTime(kNow);
    }
    void TearDown() override {
        Clock::shared().useSystemTime();
        Log::resetSink();
        Log::clearHistory();
    }

    std::string path() const { return folder_.path() + "/reminders.json"; }
    // The suffix is for a second thing set aside within the same second, which gets ".1" after the
    // time.
    std::string aside(const std::string& suffix = "") const {
        return path() + ".aside-" + std::to_string(kNow) + suffix;
    }
    void makeFifo() const { ASSERT_EQ(mkfifo(path().c_str(), 0600), 0); }
    void makeFile(std::size_t size) const {
        std::ofstream(path(), std::ios::binary) << std::string(size, 'x');
    }

    test::TempFolder folder_;
};

// Each kind of thing that is not a readable host file: the read returns at once with nothing, and
// the thing itself is kept unchanged under its aside name.
TEST_F(HostFileTest, AReadSetsAsideWhatIsNotARegularFileWithinTheBound) {
    QM_SKIP_WITHOUT_SPECIAL_FILES();
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool(const fs::path&)> keptAs;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [this] { makeFifo(); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }, "is not a regular file"},
        {"a link to /dev/zero", [this] { fs::create_symlink("/dev/zero", path()); },
         [](const fs::path& p) {
             // The link itself must have been moved, so its own status and target are checked.
             // Reading through it would never reach an end.
             return fs::is_symlink(fs::symlink_status(p)) && fs::read_symlink(p) == "/dev/zero";
         },
         "is not a regular file"},
        {"a folder", [this] { fs::create_directory(path()); },
         [](const fs::path& p) { return fs::is_directory(p); }, "is not a regular file"},
        {"one byte past the bound", [this] { makeFile(HostFile::kMostBytes + 1); },
         [](const fs::path& p) { return fs::file_size(p) == HostFile::kMostBytes + 1; },
         "is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearHistory();
        c.make();
        EXPECT_EQ(HostFile(path()).read(), std::nullopt);
        // symlink_status does not follow links, so a link left at the path would count as still
        // there whatever its target is.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path())));
        EXPECT_TRUE(c.keptAs(aside()));
        EXPECT_EQ(Log::history(), std::vector<std::string>{"### desktop host: " + path() + " " + c.why +
                                                           ", set aside as " + aside() + " ###"});
        // The clock stands still, so every case uses the same aside name; without this removal the
        // next one would be moved to a ".1" name instead.
        fs::remove_all(aside());
    }
}

TEST_F(HostFileTest, ARegularFileUpToTheBoundIsReadWholeAndNothingElseIsTouched) {
    // A missing file gives no value and is not created by the read, while the empty file below
    // gives an empty string: callers can tell the two apart.
    EXPECT_EQ(HostFile(path()).read(), std::nullopt);
    EXPECT_FALSE(fs::exists(path()));
    makeFile(0);
    EXPECT_EQ(HostFile(path()).read(), std::string());
    makeFile(HostFile::kMostBytes);
    const std::optional<std::string> text = HostFile(path()).read();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), HostFile::kMostBytes);
    EXPECT_TRUE(Log::history().empty());
    EXPECT_EQ(HostFile("").read(), std::nullopt);
}

TEST_F(HostFileTest, AnAppendStartsAFileAnewInPlaceOfAFifoOrADevice) {
    QM_SKIP_WITHOUT_SPECIAL_FILES();
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    int reader = -1;
    const Case cases[] = {
        {"a FIFO no one reads", [this] { makeFifo(); }},
        // Opened for writing, a FIFO with a reader would take the text, and wait once it is full.
        {"a FIFO someone reads",
         [this, &reader] {
             makeFifo();
             // Without O_NONBLOCK, opening a FIFO for reading would wait here for a writer. The
             // descriptor stays open until after the loop so that the FIFO has a reader during
             // both appends.
             reader = open(path().c_str(), O_RDONLY | O_NONBLOCK);
         }},
        {"a link to /dev/zero", [this] { fs::create_symlink("/dev/zero", path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The first append finds the odd thing and moves it aside; the second finds the regular
        // file just made and must add to it rather than start anew.
        EXPECT_TRUE(HostFile(path()).append("one\n"));
        EXPECT_TRUE(HostFile(path()).append("two\n"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path())));
        EXPECT_EQ(fileText(path()), "one\ntwo\n");
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside())));
        fs::remove(path());
        fs::remove(aside());
    }
    if (reader >= 0) {
        close(reader);
    }
}

TEST_F(HostFileTest, WhatIsSetAsideNeverReplacesAnEarlierCopy) {
    QM_SKIP_WITHOUT_SPECIAL_FILES();
    makeFifo();
    HostFile(path()).read();
    makeFifo();
    HostFile(path()).read();
    EXPECT_TRUE(fs::is_fifo(aside()));
    EXPECT_TRUE(fs::is_fifo(aside(".1")));
}

TEST_F(HostFileTest, AReplaceWritesWholeOverAnythingAndLeavesNoTemporaryFile) {
    // The temporary name is blocked by a FIFO as well. Simply opening that for writing would wait
    // for a reader, so the replace has to get rid of it first.
    ASSERT_EQ(mkfifo((path() + ".tmp").c_str(), 0600), 0);
    makeFifo();
    EXPECT_TRUE(HostFile(path()).replace("{}\n"));
    EXPECT_EQ(fileText(path()), "{}\n");
    EXPECT_TRUE(HostFile(path()).replace("[]\n"));
    EXPECT_EQ(HostFile(path()).read(), "[]\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path() + ".tmp")));
    // The parent folder is not created on demand: the replace reports failure instead.
    EXPECT_FALSE(HostFile(folder_.path() + "/missing/reminders.json").replace("{}"));
}

}  // namespace
}  // namespace qm
