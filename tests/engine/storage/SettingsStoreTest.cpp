/*
 * Tests SettingsStore, a typed key-value store over an SQLite file, from the outside: values are
 * set, flushed and read back through a reopened store, a raw SQLite connection or a copy of the
 * files. Crashes are played by child processes that are killed with the store open, and unwritable
 * folders or full disks by children that report what they saw as one string. An open store owns
 * its file, so a test closes it, or lets its scope end, before another connection reads that path.
 * Later tests follow when a flush becomes a commit (at once, at a frame's end or on closing) and
 * when the log is checkpointed into the file.
 */
#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using Stored = std::variant<bool, int, std::string>;

// Picks the setter from the type held by the variant, so one table of values can cover all three
// types.
void put(SettingsStore& store, const std::string& key, const Stored& value) {
    if (const auto* b = std::get_if<bool>(&value)) {
        store.setBoolForKey(key, *b);
    } else if (const auto* i = std::get_if<int>(&value)) {
        store.setIntegerForKey(key, *i);
    } else {
        store.setStringForKey(key, std::get<std::string>(value));
    }
}

// The default handed to each getter differs from the expected value (the opposite bool, or 8 when
// 7 is expected), so a key that was lost cannot pass by returning its default.
void expectReads(SettingsStore& store, const std::string& key, const Stored& value) {
    if (const auto* b = std::get_if<bool>(&value)) {
        EXPECT_EQ(store.getBoolForKey(key, !*b), *b) << key;
    } else if (const auto* i = std::get_if<int>(&value)) {
        EXPECT_EQ(store.getIntegerForKey(key, *i == 7 ? 8 : 7), *i) << key;
    } else {
        EXPECT_EQ(store.getStringForKey(key, "default"), std::get<std::string>(value)) << key;
    }
    EXPECT_TRUE(store.hasKey(key)) << key;
}

// A file that cannot be opened reads as an empty string, so callers that need the file to exist
// must check that apart.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream closes on return, so a store opened next sees all the
// bytes.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Runs SQL on a database file the way another program would.
std::string rawSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    std::string firstCell;
    char* error = nullptr;
    // The callback keeps the first non-empty value of the first column and ignores the rest. A
    // query with no rows and one giving NULL both come back as an empty string.
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            auto* cell = static_cast<std::string*>(out);
            if (cell->empty() && values[0]) {
                *cell = values[0];
            }
            // Any other result would make SQLite abort the query and report an error.
            return 0;
        },
        &firstCell, &error);
    EXPECT_EQ(error, nullptr) << (error ? error : "");
    // Freeing a null message does nothing, so success needs no branch of its own.
    sqlite3_free(error);
    sqlite3_close(db);
    return firstCell;
}

// The result code of SQL run by another connection that does not wait for locks.
int rawStatus(const fs::path& p, const std::string& sql) {
    // No busy timeout is set on this connection, so a lock held elsewhere shows at once as
    // SQLITE_BUSY. The handle is closed even when opening failed, because SQLite may still have
    // allocated it.
    sqlite3* db = nullptr;
    int rc = sqlite3_open(p.c_str(), &db);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return rc;
}

// Runs body on a store in a child process that is then killed with the store still open, as a
// crash would end the game.
void runAndKill(const std::function<bool(SettingsStore&)>& body) {
    // The store is built after the fork, so its connection and locks belong to the child alone and
    // go with it.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore store;
        // A failed check inside shows as a normal exit.
        if (!body(store)) {
            // _exit skips destructors and exit handlers, so the child never runs the rest of the
            // parent's test program.
            _exit(1);
        }
        // SIGKILL cannot be caught, so no destructor gets to flush or close the store.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by a signal counts. A body that returned false shows here as exit code 1.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Counts lines, not occurrences: a line holding the text twice adds one. The count covers the
// history since it was last cleared.
int logLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : Log::history()) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        // Silences the log's output. The history is still filled, which is what logLinesWith
        // reads.
        Log::setSink([](std::string_view) {});
        resetEngine();
    }
    void TearDown() override {
        // The engine is reset while the sink is still silent, then the usual sink comes back.
        resetEngine();
        Log::resetSink();
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    test::TempFolder folder_;
    fs::path dir_;
};

TEST_F(SettingsStoreTest, EveryTypeIsDurableAfterFlushAndSurvivesReopen) {
    // The values sit at the edges of each type: both ends of int, an empty string, multi-byte
    // UTF-8, a string of 100000 bytes and one with a NUL inside, which needs its explicit length
    // of 3.
    const std::vector<std::pair<std::string, Stored>> values = {
        {"on", true},
        {"off", false},
        {"zero", 0},
        {"negative", -1},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"empty", std::string()},
        {"cash", std::string("600")},
        {"unicode", std::string("\xed\x8e\xab \xf0\x9f\x90\x9f")},
        {"long", std::string(100000, 'x')},
        {"nul", std::string("a\0b", 3)},
    };
    const std::string path = file("store.db");
    SettingsStore writer;
    ASSERT_TRUE(writer.open(path));
    EXPECT_EQ(writer.path(), path);
    for (const auto& [key, value] : values) {
        put(writer, key, value);
    }
    writer.flush();

    // While the writer is open the file is its own: no other connection reads it.
    EXPECT_EQ(rawStatus(path, "SELECT count(*) FROM settings"), SQLITE_BUSY);
    writer.close();
    // SQLite records the WAL mode in the database file itself, so a new connection reports it
    // without setting it.
    EXPECT_EQ(rawSql(path, "PRAGMA journal_mode"), "wal");

    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    for (const auto& [key, value] : values) {
        expectReads(reopened, key, value);
    }
    // A key that was never set reads as 0, an empty string or false when the caller gives no
    // default.
    EXPECT_FALSE(reopened.hasKey("never written"));
    EXPECT_EQ(reopened.getIntegerForKey("never written"), 0);
    EXPECT_EQ(reopened.getStringForKey("never written"), "");
    EXPECT_FALSE(reopened.getBoolForKey("never written"));
    EXPECT_EQ(logLinesWith("settings"), 0);
}

// A copy of the store file alone (the browser keeps its files one by one) holds what was flushed
// only once the journal is checkpointed into it; pending sets are flushed by the checkpoint.
TEST_F(SettingsStoreTest, ACheckpointPutsEveryFlushedValueIntoTheStoreFileItself) {
    const std::string path = file("store.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    store.setStringForKey("Cash", "600");
    store.flush();
    // Only the main file is copied. The flushed "Cash" is still in the "-wal" file beside it, so
    // this copy lacks it.
    fs::copy_file(path, file("before.db"));
    store.setIntegerForKey("pending", 3);
    ASSERT_TRUE(store.checkpoint());
    // The checkpoint also cuts the log to zero bytes, so nothing is left that a copy of the main
    // file would miss.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::copy_file(path, file("after.db"));

    SettingsStore before;
    ASSERT_TRUE(before.open(file("before.db")));
    EXPECT_FALSE(before.hasKey("Cash")) << "the flushed value was in the journal, not the file";
    SettingsStore after;
    ASSERT_TRUE(after.open(file("after.db")));
    EXPECT_EQ(after.getStringForKey("Cash"), "600");
    EXPECT_EQ(after.getIntegerForKey("pending"), 3);

    // A store that was never opened works in memory, and a checkpoint of it succeeds with nothing
    // to do.
    SettingsStore memory;
    EXPECT_TRUE(memory.checkpoint()) << "nothing to move for an in-memory store";
}

TEST_F(SettingsStoreTest, KilledProcessKeepsFlushedSetsAndLosesUnflushedOnes) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("store.db");
    runAndKill([&](SettingsStore& store) {
        store.open(path);
        store.setStringForKey("Cash", "1234");
        store.setIntegerForKey("OpenTileNumber", 5);
        store.flush();
        store.setStringForKey("Cash", "999999");
        store.setBoolForKey("Unflushed", true);
        // Unflushed sets are readable at once.
        return store.getStringForKey("Cash") == "999999" && store.getBoolForKey("Unflushed");
    });

    // Opening here has to recover from the log the killed child left: the flushed 1234 is in it,
    // the later 999999 existed only in the child's memory.
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getStringForKey("Cash"), "1234");
    EXPECT_EQ(store.getIntegerForKey("OpenTileNumber"), 5);
    EXPECT_FALSE(store.hasKey("Unflushed"));
}

// The name labels the failure trace and is also the name of the file that make fills.
struct UnusableCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(SettingsStoreTest, UnusableFileIsKeptAsideAndAFreshStoreStarts) {
    // The truncated header is 18 bytes: 16 of SQLite's signature and a two-byte page size, the
    // second byte being the literal's own terminator. The last two cases are valid databases whose
    // settings table has the wrong columns or no primary key, so being readable by SQLite is not
    // enough.
    const UnusableCase cases[] = {
        {"text", [](const fs::path& p) { writeFile(p, "this is not a database\n"); }},
        {"truncated header",
         [](const fs::path& p) { writeFile(p, std::string("SQLite format 3\0\x10", 18)); }},
        {"foreign schema",
         [](const fs::path& p) { rawSql(p, "CREATE TABLE settings (name TEXT, v INTEGER)"); }},
        {"key not primary",
         [](const fs::path& p) { rawSql(p, "CREATE TABLE settings (key TEXT, type TEXT, value)"); }},
    };
    constexpr std::int64_t kNow = 1700000000;
    // The time goes into the name of the file kept aside, so it is fixed to make that name
    // predictable.
    Clock::shared().setFixedTime(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / c.name;
        c.make(path);
        // Read before the store opens, because opening moves these bytes elsewhere.
        const std::string original = readFile(path);
        const fs::path aside = path.string() + ".corrupt-" + std::to_string(kNow);
        Log::clearHistory();

        SettingsStore store;
        ASSERT_TRUE(store.open(path.string()));
        EXPECT_EQ(store.path(), path.string());
        ASSERT_TRUE(fs::exists(aside));
        // Compared inside EXPECT_TRUE so a failure does not print binary file contents.
        EXPECT_TRUE(readFile(aside) == original) << "the copy kept aside differs";
        EXPECT_EQ(logLinesWith("moved to " + aside.string()), 1);

        store.setStringForKey("Cash", "600");
        // Closing and opening again shows that the replacement is a real file at the old path, not
        // a store in memory.
        store.close();
        ASSERT_TRUE(store.open(path.string()));
        EXPECT_EQ(store.getStringForKey("Cash"), "600");
    }
}

TEST_F(SettingsStoreTest, MovingAsideNeverOverwritesAnEarlierCopyOrKeepsItsJournal) {
    constexpr std::int64_t kNow = 1700000000;
    Clock::shared().setFixedTime(kNow);
    const std::string path = file("store.db");
    const std::string aside = path + ".corrupt-" + std::to_string(kNow);

    writeFile(path, "first garbage");
    // A log left next to the new database could be taken for its own, so it has to move away
    // together with the bad file.
    writeFile(path + "-wal", "stale journal");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(readFile(aside + "-wal"), "stale journal");
    store.close();

    // The clock has not moved, so this second bad file wants the name already taken. It gets ".1"
    // added, and the first copy keeps its contents.
    writeFile(path, "second garbage");
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(readFile(aside), "first garbage");
    EXPECT_EQ(readFile(aside + ".1"), "second garbage");
    store.setIntegerForKey("k", 1);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("k"), 1);
}

TEST_F(SettingsStoreTest, PathThatCannotBeOpenedFallsBackToMemory) {
    fs::create_directory(dir_ / "folder");
    // Three ways to fail: the parent folder is missing, the path is a folder, and the path is
    // empty. open still returns true for each, so callers learn of the fallback from path().
    for (const std::string& path : {file("missing/store.db"), file("folder"), std::string()}) {
        SCOPED_TRACE(path);
        Log::clearHistory();
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.path(), ":memory:");
        EXPECT_EQ(logLinesWith("cannot open"), 1);
        store.setIntegerForKey("k", 3);
        store.flush();
        EXPECT_EQ(store.getIntegerForKey("k"), 3);
    }
    // The failed attempts must leave no trace: the missing parent is not created, and nothing is
    // put into the folder.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// One stored value with what each getter makes of it, and whether that read logs a complaint. The
// name is also the key.
struct ConversionCase {
    const char* name;
    Stored stored;
    int asInt;  // reading with default 7
    bool intLogs;
    bool asBool;  // reading with default true
    bool boolLogs;
    std::string asString;
};

TEST_F(SettingsStoreTest, ReadingAnotherTypeConvertsOrGivesTheDefault) {
    // An integer read takes the leading number after blanks, so "12abc" gives 12, and clamps to
    // the range of int, so 99999999999 gives INT_MAX. Text with no number gives the default and
    // logs a line. A boolean read also accepts "true" and "false", and otherwise is true for any
    // number but 0.
    const ConversionCase cases[] = {
        {"word", std::string("abc"), 7, true, true, true, "abc"},
        {"empty", std::string(), 7, true, true, true, ""},
        {"leading number", std::string("12abc"), 12, false, true, false, "12abc"},
        {"blanks and sign", std::string("  -5"), -5, false, true, false, "  -5"},
        {"zero text", std::string("0"), 0, false, false, false, "0"},
        {"too big", std::string("99999999999"), INT_MAX, false, true, false, "99999999999"},
        {"too small", std::string("-99999999999"), INT_MIN, false, true, false, "-99999999999"},
        {"true text", std::string("true"), 7, true, true, false, "true"},
        {"false text", std::string("false"), 7, true, false, false, "false"},
        {"int", 42, 42, false, true, false, "42"},
        {"int zero", 0, 0, false, false, false, "0"},
        {"negative int", -3, -3, false, true, false, "-3"},
        {"bool true", true, 1, false, true, false, "true"},
        {"bool false", false, 0, false, false, false, "false"},
    };
    const std::string path = file("store.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // The history is cleared before the integer read and again before the boolean one, so each is
    // judged on its own log lines.
    const auto check = [&store](const ConversionCase& c, const char* when) {
        SCOPED_TRACE(std::string(c.name) + ", " + when);
        const std::string line = std::string("### settings: key ") + c.name + " is not a number ###";
        Log::clearHistory();
        EXPECT_EQ(store.getIntegerForKey(c.name, 7), c.asInt);
        EXPECT_EQ(logLinesWith(line), c.intLogs ? 1 : 0);
        Log::clearHistory();
        EXPECT_EQ(store.getBoolForKey(c.name, true), c.asBool);
        EXPECT_EQ(logLinesWith(line), c.boolLogs ? 1 : 0);
        EXPECT_EQ(store.getStringForKey(c.name, "default"), c.asString);
    };
    // Each case is checked while its value is still pending and again after reopening, because
    // both paths must convert alike.
    for (const auto& c : cases) {
        put(store, c.name, c.stored);
        check(c, "pending");
    }
    store.close();
    ASSERT_TRUE(store.open(path));
    for (const auto& c : cases) {
        check(c, "stored");
    }
}

TEST_F(SettingsStoreTest, ValuesLeftByAnotherWriterReadSafely) {
    const std::string path = file("store.db");
    {
        // This store exists only to create the table. The end of the scope releases the file for
        // the raw insert.
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
    }
    rawSql(path,
           "INSERT INTO settings VALUES ('huge', 'int', 1000000000000), ('tiny', 'int', -1000000000000), "
           "('text', 'int', 'abc'), ('real', 'int', 2.5), ('null', 'string', NULL), ('odd', 'colour', 9)");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // These numbers do not fit in an int and are clamped to the nearer end, not wrapped.
    EXPECT_EQ(store.getIntegerForKey("huge"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("tiny"), INT_MIN);
    // The row claims to be an int but holds text, so the caller's default of 4 comes back. This is
    // the one read here that logs.
    EXPECT_EQ(store.getIntegerForKey("text", 4), 4);
    // As an integer 2.5 loses its fraction, while the string read keeps it.
    EXPECT_EQ(store.getIntegerForKey("real"), 2);
    EXPECT_EQ(store.getStringForKey("real"), "2.5");
    // A row holding NULL exists, so it reads as an empty string and not as the default "x".
    EXPECT_EQ(store.getStringForKey("null", "x"), "");
    EXPECT_TRUE(store.hasKey("null"));
    // The type name is unknown to the store, yet the number in the row is still readable.
    EXPECT_EQ(store.getIntegerForKey("odd"), 9);
    EXPECT_EQ(logLinesWith("is not a number"), 1);
}

TEST_F(SettingsStoreTest, KeysAreDataNeverSql) {
    // Besides quotes and statement breaks, the keys try SQL parameter names, printf directives, an
    // empty key and a NUL inside a key. "nul" stands next to "nul\0inside" so that a key cut at
    // its NUL would collide with it.
    const std::vector<std::string> keys = {
        "'; DROP TABLE settings; --",
        "Robert'); DELETE FROM settings; --",
        "\"quoted\" and 'single'",
        "?1 ?2 :name @x $y",
        "100%s%n%d",
        std::string("nul\0inside", 10),
        "nul",
        "",
    };
    const std::string path = file("store.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    store.setStringForKey("plain", "kept");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Values start at 1, because 0 is what a missing key returns.
        store.setIntegerForKey(keys[i], static_cast<int>(i) + 1);
    }
    store.close();
    ASSERT_TRUE(store.open(path));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.getIntegerForKey(keys[i]), static_cast<int>(i) + 1) << i;
    }
    EXPECT_EQ(store.getStringForKey("plain"), "kept");
    store.close();
    // Eight keys and "plain" make nine rows. Fewer would mean that two keys were merged or that a
    // key ran as SQL.
    EXPECT_EQ(rawSql(path, "SELECT count(*) FROM settings"), std::to_string(keys.size() + 1));
}

TEST_F(SettingsStoreTest, DeletesArePendingLikeSets) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("store.db");
    // Deletes "back" and then sets it, so the later change has to win over the pending delete.
    // "gone" is read with a default of -1 to tell a deleted key from its old 5.
    const auto deleteAndSetAgain = [&](SettingsStore& store, bool flushAtTheEnd) {
        store.open(path);
        store.setIntegerForKey("gone", 5);
        store.setIntegerForKey("back", 6);
        store.flush();
        store.deleteValueForKey("gone");
        store.deleteValueForKey("back");
        store.setIntegerForKey("back", 9);
        const bool readsAsSet = !store.hasKey("gone") && store.getIntegerForKey("gone", -1) == -1 &&
                                store.getIntegerForKey("back") == 9;
        if (flushAtTheEnd) {
            store.flush();
        }
        return readsAsSet;
    };

    // Not yet flushed when the process dies: the file still holds the old rows.
    runAndKill([&](SettingsStore& child) { return deleteAndSetAgain(child, false); });
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("gone"), 5);
    EXPECT_EQ(store.getIntegerForKey("back"), 6);
    // The next child opens the same path, so this process has to give the file up first.
    store.close();

    // The file still holds 5 and 6, and this time the delete and the new 9 are flushed before the
    // kill.
    runAndKill([&](SettingsStore& child) { return deleteAndSetAgain(child, true); });
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("back"), 9);
}

TEST_F(SettingsStoreTest, OpeningAnotherStoreFlushesAndClosingLeavesAFreshMemoryStore) {
    const std::string first = file("first.db");
    const std::string second = file("second.db");
    SettingsStore store;
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.path(), ":memory:");
    // This value lives in the unnamed memory store and is dropped by the open below, not carried
    // into the file.
    store.setIntegerForKey("before any open", 1);

    ASSERT_TRUE(store.open(first));
    EXPECT_FALSE(store.hasKey("before any open"));
    store.setIntegerForKey("k", 1);
    // There was no flush after setting "k". Switching files has to save it first, which the read
    // of 1 at the end confirms.
    ASSERT_TRUE(store.open(second));
    EXPECT_FALSE(store.hasKey("k"));
    store.close();
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.path(), ":memory:");

    // Closed: stored keys are not seen, and sets live only until the next open.
    EXPECT_EQ(store.getIntegerForKey("k", -1), -1);
    store.setIntegerForKey("after close", 2);
    EXPECT_EQ(store.getIntegerForKey("after close"), 2);
    ASSERT_TRUE(store.open(first));
    EXPECT_EQ(store.getIntegerForKey("k"), 1);
    EXPECT_FALSE(store.hasKey("after close"));
}

// SQLite's unix VFS shares a log index between the processes that have a store open, in the -shm
// file; a lock on this byte of it tells an opener that another process still uses that index.
constexpr off_t kSharedIndexInUseByte = 128;

TEST_F(SettingsStoreTest, AStartDoesNotTrustTheLogIndexOfAWriterThatIsStillGoing) {
    QM_SKIP_WITHOUT_PROCESSES();
    // The files a writer leaves when it is killed after writing a commit's frames to the log but
    // before updating the shared index: the index still describes the commit before.
    const std::string path = file("store.db");
    const std::string shm = path + "-shm";
    // The given store is not used: a raw connection is needed to stop exactly between a commit's
    // write to the log and its index update.
    runAndKill([&](SettingsStore&) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                     "INSERT INTO settings VALUES ('Cash', 'string', '100')",
                     nullptr, nullptr, nullptr);
        // Taken while the index describes the commit holding 100. Put back after the update to
        // 200, it hides the newer frames from whoever trusts it.
        const std::string indexBefore = readFile(shm);
        const bool ok = sqlite3_exec(db, "UPDATE settings SET value = '200' WHERE key = 'Cash'", nullptr,
                                     nullptr, nullptr) == SQLITE_OK;
        // Written over in place: the file stays mapped by this process.
        std::fstream(shm, std::ios::in | std::ios::out | std::ios::binary) << indexBefore;
        return ok && !indexBefore.empty();
    });
    const std::string copy = file("copy.db");
    fs::copy_file(path, copy);
    // The copy has no "-shm" file, so SQLite must rebuild the index from the log and finds 200.
    // This proves the commit is there to be found.
    fs::copy_file(path + "-wal", copy + "-wal");
    EXPECT_EQ(rawSql(copy, "SELECT value FROM settings WHERE key = 'Cash'"), "200")
        << "the log holds the commit";

    // A process that has not let go of the index yet, as a killed one being torn down.
    int ready[2];
    int release[2];
    // The holder reports on one pipe whether it got the lock, and waits on the other until the
    // store has been tested.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_NE(holder, -1);
    if (holder == 0) {
        // fcntl locks belong to a process and do not conflict within it, so the lock has to be
        // held by another one. A read lock needs the file open for reading.
        const int fd = ::open(shm.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kSharedIndexInUseByte;
        lock.l_len = 1;
        const char held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        char done = 0;
        (void)!read(release[0], &done, 1);
        _exit(0);
    }
    char held = 0;
    // Blocks until the holder has tried its lock, so the store cannot open too early.
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    SettingsStore store;
    // With the byte locked, an opener would normally take the shared index as current and read
    // 100. The store has to find the 200 in the log all the same.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.path(), path);
    EXPECT_EQ(store.getStringForKey("Cash"), "200");
    store.setStringForKey("Cash", "300");
    store.close();

    // The holder keeps its lock through the store's whole life and leaves only on this byte.
    ASSERT_EQ(write(release[1], "x", 1), 1);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) {
        close(fd);
    }
    // The write made while the stale index was still held must also have reached the file.
    EXPECT_EQ(rawSql(path, "SELECT value FROM settings WHERE key = 'Cash'"), "300");
}

struct UnwritableCase {
    const char* name;
    // Makes the store unwritable in the folder.
    std::function<void(const fs::path& folder, const fs::path& store)> lock;
};

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItWas) {
    QM_SKIP_WITHOUT_PROCESSES();
    // A read-only folder stops SQLite from creating its log beside the store. A read-only file
    // stops writing the store itself.
    const UnwritableCase cases[] = {
        {"folder", [](const fs::path& folder, const fs::path&) { fs::permissions(folder, fs::perms(0555)); }},
        {"file", [](const fs::path&, const fs::path& store) { fs::permissions(store, fs::perms(0444)); }},
    };
    for (const UnwritableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const fs::path path = folder / "settings.sqlite";
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(path.string()));
            store.setStringForKey("Cash", "123456");
            store.setIntegerForKey("OpenTileNumber", 7);
            store.setBoolForKey("Sound", false);
            store.close();
        }
        const std::string before = readFile(path);
        c.lock(folder, path);

        // The child sends back everything as one string, because its store and its log history
        // live in its own memory.
        const test::ChildOutcome outcome = test::runInChild([&] {
            SettingsStore store;
            store.open(path.string());
            std::string report = store.path() + " " + store.getStringForKey("Cash") + " " +
                                 std::to_string(store.getIntegerForKey("OpenTileNumber")) + " " +
                                 (store.getBoolForKey("Sound", true) ? "on" : "off");
            // After the fallback, sets and flushes change only the values in memory, so this reads
            // back as 1 while the file keeps 123456.
            store.setStringForKey("Cash", "1");
            store.flush();
            report += " " + store.getStringForKey("Cash");
            return report + " " + std::to_string(logLinesWith("changes are not saved"));
        });
        // Permissions are restored before the first assertion, so a failure cannot leave a locked
        // folder behind.
        fs::permissions(folder, fs::perms(0755));
        fs::permissions(path, fs::perms(0644));
        ASSERT_TRUE(outcome.exited);
        // In order: the path, the three stored values, "Cash" after the set, and one line saying
        // that changes are not saved.
        EXPECT_EQ(outcome.report, ":memory: 123456 7 off 1 1");
        EXPECT_TRUE(readFile(path) == before) << "the store file changed";
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
        EXPECT_FALSE(fs::exists(path.string() + "-shm"));
    }
}

// A game killed with commits in its log, then its folder made read-only (a file system remounted
// read-only after errors, say): the file alone is a checkpoint behind.
TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsReadWithTheCommitsItsLogHolds) {
    QM_SKIP_WITHOUT_PROCESSES();
    const fs::path folder = dir_ / "locked";
    const fs::path temporary = dir_ / "temporary";
    fs::create_directory(folder);
    fs::create_directory(temporary);
    const std::string path = (folder / "settings.sqlite").string();
    // The checkpoint leaves 600 in the main file. The 700 and the level are flushed after it, so
    // they are in the log alone when the process dies.
    runAndKill([&](SettingsStore& store) {
        store.open(path);
        store.setStringForKey("Cash", "600");
        store.checkpoint();
        store.setStringForKey("Cash", "700");
        store.setIntegerForKey("Level", 4);
        store.flush();
        return true;
    });
    // From here to the end of the test this name hides the file() helper.
    const std::string file = readFile(path);
    const std::string log = readFile(path + "-wal");
    for (const std::string& kept : {path, path + "-wal"}) {
        fs::permissions(kept, fs::perms(0444));
    }
    fs::permissions(folder, fs::perms(0555));
    const test::ChildOutcome outcome = test::runInChild([&] {
        // Points temporary files at a folder of the test's own, so a leftover private copy can be
        // detected.
        setenv("TMPDIR", temporary.c_str(), 1);
        SettingsStore store;
        store.open(path);
        return store.path() + " " + store.getStringForKey("Cash") + " " +
               std::to_string(store.getIntegerForKey("Level")) + " " +
               std::to_string(logLinesWith("read 2 values from " + path));
    });
    fs::permissions(folder, fs::perms(0755));
    for (const std::string& kept : {path, path + "-wal"}) {
        fs::permissions(kept, fs::perms(0644));
    }
    ASSERT_TRUE(outcome.exited);
    // 700 comes from the log. A store that read the main file alone would report 600 and no level.
    EXPECT_EQ(outcome.report, ":memory: 700 4 1");
    EXPECT_TRUE(readFile(path) == file) << "the store file changed";
    EXPECT_TRUE(readFile(path + "-wal") == log) << "the log changed";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the private copy was left behind";
}

TEST_F(SettingsStoreTest, AnUnusableFileThatCannotBeMovedAsideGivesTheDefaultsAndStaysWhereItIs) {
    QM_SKIP_WITHOUT_PROCESSES();
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    const fs::path path = folder / "settings.sqlite";
    writeFile(path, "this is not a database\n");
    // Renaming a file needs write permission on its folder, so this blocks moving it aside while
    // the file stays readable.
    fs::permissions(folder, fs::perms(0555));
    const test::ChildOutcome outcome = test::runInChild([&] {
        SettingsStore store;
        store.open(path.string());
        return store.path() + " " + store.getStringForKey("Cash", "none") + " " +
               std::to_string(logLinesWith("cannot be moved aside")) + " " +
               std::to_string(logLinesWith("cannot read " + path.string() + " either"));
    });
    fs::permissions(folder, fs::perms(0755));
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, ":memory: none 1 1");
    EXPECT_EQ(readFile(path), "this is not a database\n");
    // The bad file is the sole entry: no log, index or fresh store was created next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsStoreTest, TheFlushObserverHearsEachFlushBeforeAndAfterItsTransaction) {
    const std::string path = file("store.db");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    std::vector<std::string> heard;
    // A change without a value is a delete. For the others the line shows the index of the type
    // held: 0 for bool, 1 for int, 2 for string.
    store.setFlushObserver([&](SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
        std::string line = stage == SettingsStore::FlushStage::Writing ? "writing" : "durable";
        for (const auto& [key, value] : changes) {
            line += " " + key + "=" + (value ? std::to_string(value->index()) : "deleted");
        }
        heard.push_back(line);
    });
    // With nothing pending the observer is not called, so this flush adds no line.
    store.flush();
    store.setStringForKey("Cash", "600");
    store.setBoolForKey("Sound", true);
    store.flush();
    store.deleteValueForKey("Sound");
    store.setIntegerForKey("Tiles", 3);
    store.flush();
    // The lambda refers to heard, which is declared after the store and so destroyed before it.
    // The observer has to go first, and the change below must stay unheard.
    store.setFlushObserver(nullptr);
    store.setIntegerForKey("Tiles", 4);
    store.flush();
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "writing Cash=2 Sound=0",
                         "durable Cash=2 Sound=0",
                         "writing Sound=deleted Tiles=1",
                         "durable Sound=deleted Tiles=1",
                     }));
}

// A row write aborted inside a flush's transaction (a trigger refuses one value) takes the whole
// transaction back: its changes stay pending, and the next flush, of other keys too, opens a
// transaction of its own and commits, rather than failing on the one left open.
TEST_F(SettingsStoreTest, AFlushWhoseRowWriteIsAbortedRollsBackAndTheNextFlushCommits) {
    const std::string path = file("store.db");
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("Before", 1);
    }
    // A trigger is stored in the database, so it acts on the connection the store opens
    // afterwards. It refuses one value and lets other rows through.
    rawSql(path,
           "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.value = 'refused' "
           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    std::vector<std::string> stages;
    store.setFlushObserver([&stages](SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
        stages.push_back((stage == SettingsStore::FlushStage::Writing ? "writing " : "durable ") +
                         std::to_string(changes.size()));
    });

    // "Coins" is written first (keys go in order), then "Name" is refused.
    store.setIntegerForKey("Coins", 5);
    store.setStringForKey("Name", "refused");
    store.flush();
    EXPECT_EQ(logLinesWith("refused by the test"), 1);
    // The flush announced two changes but never reported them durable, because the transaction was
    // rolled back.
    EXPECT_EQ(stages, std::vector<std::string>{"writing 2"});
    // The value is still served from the pending changes, although its row was taken back.
    EXPECT_EQ(store.getIntegerForKey("Coins"), 5);

    // Replaces the refused value, which would otherwise make every later flush fail in the same
    // way.
    store.setStringForKey("Name", "Ann");
    store.setIntegerForKey("Level", 3);
    store.flush();
    // The second flush carries three changes: the retained "Coins", the new "Name" and "Level".
    EXPECT_EQ(stages, (std::vector<std::string>{"writing 2", "writing 3", "durable 3"}));
    EXPECT_EQ(logLinesWith("cannot save to"), 1);
    store.setFlushObserver(nullptr);
    store.close();

    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("Before"), 1);
    EXPECT_EQ(store.getIntegerForKey("Coins"), 5);
    EXPECT_EQ(store.getStringForKey("Name"), "Ann");
    EXPECT_EQ(store.getIntegerForKey("Level"), 3);
    store.close();
    // "Before", "Coins", "Name" and "Level": one row each, with none doubled by the retry.
    EXPECT_EQ(rawSql(path, "SELECT count(*) FROM settings"), "4");
}

// Counts the transactions a store commits.
void countCommits(SettingsStore& store, int& commits) {
    // The observer keeps a reference to the caller's counter, so it must be removed before that
    // counter goes out of scope.
    store.setFlushObserver([&commits](SettingsStore::FlushStage stage, const SettingsStore::Changes&) {
        commits += stage == SettingsStore::FlushStage::Durable ? 1 : 0;
    });
}

TEST_F(SettingsStoreTest, AFrameCommitsOnceAtItsEndHoweverManyFlushesItMakes) {
    const std::string path = file("store.db");
    // No flush, one, two and many: the frame should commit once if it flushed at all and not
    // otherwise.
    for (const int flushes : {0, 1, 2, 9}) {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        int commits = 0;
        countCommits(store, commits);
        store.beginFrame();
        for (int i = 0; i < flushes; ++i) {
            // Each flush overwrites the same key, so the one commit has to hold the last value, 9
            // for nine flushes.
            store.setIntegerForKey("Flushes" + std::to_string(flushes), i + 1);
            store.flush();
        }
        EXPECT_EQ(commits, 0) << flushes << " flushes: committed before the frame ended";
        store.endFrame();
        EXPECT_EQ(commits, flushes > 0 ? 1 : 0) << flushes << " flushes";
        // Ending a frame that was never begun commits nothing.
        store.setIntegerForKey("Unflushed", 1);
        store.endFrame();
        EXPECT_EQ(commits, flushes > 0 ? 1 : 0) << flushes << " flushes";
        // Cancels the value set above, so that closing the store at the end of the pass does not
        // save it.
        store.deleteValueForKey("Unflushed");
        store.setFlushObserver(nullptr);
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getIntegerForKey("Flushes1"), 1);
    EXPECT_EQ(reopened.getIntegerForKey("Flushes9"), 9);
    EXPECT_FALSE(reopened.hasKey("Flushes0"));
    EXPECT_FALSE(reopened.hasKey("Unflushed"));
}

TEST_F(SettingsStoreTest, AFlushOutsideAFrameCommitsAtOnceAndClosingCommitsWhatAFrameFlushed) {
    const std::string path = file("store.db");
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        int commits = 0;
        countCommits(store, commits);
        store.setStringForKey("Cash", "600");
        store.flush();
        EXPECT_EQ(commits, 1);
        // This frame is never ended. Its flush is only a promise until close makes the commit.
        store.beginFrame();
        store.setStringForKey("Cash", "700");
        store.flush();
        store.setFlushObserver(nullptr);
        store.close();
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getStringForKey("Cash"), "700");
}

TEST_F(SettingsStoreTest, AValueFlushedInAFrameSurvivesAKillRightAfterThatFrame) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("store.db");
    runAndKill([&](SettingsStore& store) {
        store.open(path);
        store.beginFrame();
        store.setStringForKey("Cash", "1234");
        store.flush();
        store.setIntegerForKey("OpenTileNumber", 5);
        store.flush();
        // The commit happens here: both flushes above become durable together.
        store.endFrame();
        // Killed inside the next frame: what it flushed is not promised yet.
        store.beginFrame();
        store.setStringForKey("Cash", "999999");
        store.flush();
        return store.getStringForKey("Cash") == "999999";
    });

    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // 999999 was readable inside the second frame but never committed, so the value from the end
    // of the first frame is what survives.
    EXPECT_EQ(store.getStringForKey("Cash"), "1234");
    EXPECT_EQ(store.getIntegerForKey("OpenTileNumber"), 5);
}

TEST_F(SettingsStoreTest, ASecondStoreOnAFileInUseIsRefusedAtOnceAndReadsNothingOfIt) {
    const std::string path = file("settings.sqlite");
    SettingsStore first;
    ASSERT_TRUE(first.open(path));
    first.setStringForKey("Cash", "600");
    first.flush();
    first.setStringForKey("Cash", "700");
    first.flush();

    // Fresh would delete the old store, so it matters that a file in use is refused in that mode
    // too.
    for (const SettingsStore::OpenMode mode :
         {SettingsStore::OpenMode::Keep, SettingsStore::OpenMode::Fresh}) {
        SettingsStore second;
        EXPECT_FALSE(second.open(path, mode));
        EXPECT_EQ(second.opening(), SettingsStore::Opening::InUse);
        EXPECT_EQ(second.path(), ":memory:");
        EXPECT_FALSE(second.hasKey("Cash")) << "a stale copy was read";
        EXPECT_FALSE(second.isSavingProgress());
        // Goes to the refused store's own memory. The owner's value is checked below to be
        // untouched.
        second.setStringForKey("Cash", "1");
        second.flush();
    }
    // Refused by the lock, before SQLite (and its wait for a busy file) was asked anything.
    EXPECT_EQ(logLinesWith("is in use by another store"), 2);
    EXPECT_EQ(first.getStringForKey("Cash"), "700");
    EXPECT_TRUE(first.isSavingProgress());
    // Opening its own path again keeps the file owned; closing lets it go.
    ASSERT_TRUE(first.open(path));
    EXPECT_EQ(first.getStringForKey("Cash"), "700");
    first.close();
    SettingsStore next;
    ASSERT_TRUE(next.open(path));
    EXPECT_EQ(next.opening(), SettingsStore::Opening::Opened);
    EXPECT_EQ(next.getStringForKey("Cash"), "700");
}

TEST_F(SettingsStoreTest, AStoreInAnotherProcessOwnsTheFileUntilThatProcessIsGone) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("settings.sqlite");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t owner = fork();
    ASSERT_NE(owner, -1);
    if (owner == 0) {
        SettingsStore store;
        store.open(path);
        store.setStringForKey("Cash", "123");
        store.flush();
        (void)!write(ready[1], "x", 1);
        // Keeps the store open until the parent kills this process. The signal, not a close, is
        // what ends the ownership.
        pause();
        _exit(0);
    }
    char byte = 0;
    // The byte is sent after the flush, so from here on the file is owned and holds 123.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        SettingsStore second;
        EXPECT_FALSE(second.open(path));
        EXPECT_EQ(second.opening(), SettingsStore::Opening::InUse);
    }
    kill(owner, SIGKILL);
    // Waiting for the process to be gone matters: its locks are released when it dies, not when
    // the signal is sent.
    ASSERT_EQ(waitpid(owner, nullptr, 0), owner);
    close(ready[0]);
    close(ready[1]);
    SettingsStore after;
    ASSERT_TRUE(after.open(path));
    EXPECT_EQ(after.getStringForKey("Cash"), "123");
}

// Another program holding the file past the store's wait: the file alone is commits behind its log,
// so a copy of it would be an older profile shown as the player's.
TEST_F(SettingsStoreTest, AFileHeldByAnotherProgramIsRefusedAndNeverReadWithoutItsLog) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("settings.sqlite");
    // Leaves 600 in the main file and 700 in the log only, so reading the file without its log
    // would show the older value.
    runAndKill([&](SettingsStore& store) {
        store.open(path);
        store.setStringForKey("Cash", "600");
        store.checkpoint();
        store.setStringForKey("Cash", "700");
        store.flush();
        return true;
    });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Setting the locking mode takes no lock by itself. The SELECT makes the connection take one,
    // and exclusive mode then keeps it until the connection closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; SELECT count(*) FROM settings", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        SettingsStore store;
        EXPECT_FALSE(store.open(path));
        EXPECT_EQ(store.opening(), SettingsStore::Opening::InUse);
        EXPECT_FALSE(store.hasKey("Cash")) << "read " << store.getStringForKey("Cash");
        // The log tells a foreign connection apart from another SettingsStore, which is reported
        // as another store.
        EXPECT_EQ(logLinesWith("is in use by another program"), 1);
    }
    sqlite3_close(other);
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getStringForKey("Cash"), "700");
}

TEST_F(SettingsStoreTest, AFreshOpenDeletesTheStoreOnlyOnceItOwnsIt) {
    const std::string path = file("settings.sqlite");
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        store.setStringForKey("Cash", "600");
        store.close();
    }
    SettingsStore store;
    // Fresh starts empty at the same path: the 600 saved above is gone, and the opening counts as
    // an ordinary one.
    ASSERT_TRUE(store.open(path, SettingsStore::OpenMode::Fresh));
    EXPECT_EQ(store.opening(), SettingsStore::Opening::Opened);
    EXPECT_FALSE(store.hasKey("Cash"));
    store.close();

    // A folder where the old store cannot be deleted: nothing is opened.
    QM_SKIP_WITHOUT_PROCESSES();
    const fs::path folder = dir_ / "kept";
    fs::create_directory(folder);
    const std::string kept = (folder / "settings.sqlite").string();
    {
        SettingsStore writer;
        ASSERT_TRUE(writer.open(kept));
        writer.setStringForKey("Cash", "900");
        writer.close();
    }
    const test::ChildOutcome outcome = test::runInChild([&] {
        // Deleting a file needs write permission on its folder, not on the file, so this alone
        // protects the old store.
        fs::permissions(folder, fs::perms(0555));
        SettingsStore refused;
        const bool opened = refused.open(kept, SettingsStore::OpenMode::Fresh);
        fs::permissions(folder, fs::perms(0755));
        return std::string(opened ? "opened" : "refused") + " " +
               (refused.opening() == SettingsStore::Opening::NotDeleted ? "not deleted" : "?") + " " +
               std::to_string(logLinesWith("cannot delete " + kept));
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report, "refused not deleted 1");
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(kept));
    // A refused fresh open must leave the old values complete, not half deleted.
    EXPECT_EQ(reopened.getStringForKey("Cash"), "900");
}

TEST_F(SettingsStoreTest, AnUnusableFileSetAsideIsNamedByTheOpening) {
    constexpr std::int64_t kNow = 1700000000;
    Clock::shared().setFixedTime(kNow);
    const std::string path = file("settings.sqlite");
    writeFile(path, "garbage");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.opening(), SettingsStore::Opening::SetAside);
    EXPECT_EQ(store.setAsidePath(), path + ".corrupt-" + std::to_string(kNow));
    EXPECT_EQ(readFile(store.setAsidePath()), "garbage");
    EXPECT_TRUE(store.isSavingProgress());
    // The path now holds the fresh store, so this opening is an ordinary one. The result and the
    // path set aside describe the latest open and do not add up.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.opening(), SettingsStore::Opening::Opened);
    EXPECT_EQ(store.setAsidePath(), "");
}

// Lets the process write files up to the size of the store's log plus `room` bytes: beyond that a
// write fails as on a full disk. Root is not exempt.
void limitFileSize(const std::string& log, std::uintmax_t room) {
    std::error_code ec;
    // A log that does not exist yet counts as empty, which leaves just the given room.
    const std::uintmax_t size = fs::exists(log) ? fs::file_size(log, ec) : 0;
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. A process cannot raise its hard limit again without
    // privileges, and liftFileSizeLimit depends on that one being unchanged.
    limit.rlim_cur = static_cast<rlim_t>(size + room);
    setrlimit(RLIMIT_FSIZE, &limit);
}

void liftFileSizeLimit() {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Raising the soft limit up to the hard one is allowed to any process.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(SettingsStoreTest, AFlushThatFailsHalfwayKeepsItsChangesAndTheFirstFlushThatSucceedsWritesThem) {
    QM_SKIP_WITHOUT_PROCESSES();
    const std::string path = file("settings.sqlite");
    const std::string copy = file("copy.sqlite");
    // A value of many pages: the disk fills in the middle of writing it.
    const std::string big(60000, 'b');
    const test::ChildOutcome outcome = test::runInChild([&] {
        // Going over the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        std::string report;
        SettingsStore store;
        store.open(path);
        store.setStringForKey("Cash", "600");
        store.flush();
        report += store.isSavingProgress() ? "saving" : "not saving";

        // Leaves 20480 bytes for a value of 60000, so the log takes some of its pages before a
        // write fails.
        limitFileSize(path + "-wal", 5 * 4096);
        store.setStringForKey("Big", big);
        store.setStringForKey("Cash", "700");
        store.flush();
        report += std::string(" | ") + (store.isSavingProgress() ? "saving" : "not saving");
        // Failing again is not said again, and what was set stays readable.
        store.setIntegerForKey("Level", 3);
        store.flush();
        report += " " + store.getStringForKey("Cash") + " " + std::to_string(store.getIntegerForKey("Level"));
        report += " " + std::to_string(logLinesWith("cannot save to " + path));

        liftFileSizeLimit();
        store.setBoolForKey("Sound", false);
        // Writes everything kept since the first failure ("Big", "Cash" and "Level") along with
        // "Sound".
        store.flush();
        report += std::string(" | ") + (store.isSavingProgress() ? "saving" : "not saving");
        report += " " + std::to_string(logLinesWith("saving to " + path + " again"));
        // The files as a kill would leave them now.
        for (const char* suffix : {"", "-wal"}) {
            fs::copy_file(path + suffix, copy + suffix);
        }
        return report;
    });
    ASSERT_TRUE(outcome.exited);
    // The three parts are before the limit, under it and after it. Under it both new values read
    // back and two failed flushes logged one line; afterwards one line says that saving works
    // again.
    EXPECT_EQ(outcome.report, "saving | not saving 700 3 1 | saving 1");

    SettingsStore store;
    // The copies were taken with the child's store still open, so closing it cannot have helped
    // the values into the files.
    ASSERT_TRUE(store.open(copy));
    EXPECT_EQ(store.getStringForKey("Cash"), "700");
    EXPECT_EQ(store.getStringForKey("Big"), big);
    EXPECT_EQ(store.getIntegerForKey("Level"), 3);
    EXPECT_FALSE(store.getBoolForKey("Sound", true));
}

TEST_F(SettingsStoreTest, SavingProgressIsTrueOnlyForAFileStoreWhoseLastFlushSucceeded) {
    SettingsStore store;
    EXPECT_FALSE(store.isSavingProgress()) << "an in-memory store saves nothing";
    ASSERT_TRUE(store.open(file("settings.sqlite")));
    EXPECT_TRUE(store.isSavingProgress()) << "no flush yet";
    store.close();
    EXPECT_FALSE(store.isSavingProgress());
    // Asking for memory by name is treated like having no file: nothing there will outlive the
    // process.
    ASSERT_TRUE(store.open(":memory:"));
    EXPECT_FALSE(store.isSavingProgress());
}
// What the store file alone holds, without its log.
std::string cashInFileAlone(const std::string& path, const std::string& copy) {
    // copy_file refuses to replace an existing file, and callers use the same copy path again and
    // again.
    fs::remove(copy);
    fs::copy_file(path, copy);
    // An empty result means that the main file has no "Cash" row yet, so its commits are still in
    // the log.
    return rawSql(copy, "SELECT value FROM settings WHERE key = 'Cash'");
}

TEST_F(SettingsStoreTest, TheLogIsCheckpointedOnlyWhenGivenTimeBetweenFrames) {
    const std::string path = file("settings.sqlite");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // Far past the size at which SQLite would checkpoint inside a commit by itself.
    for (int i = 0; i < 1500; ++i) {
        store.setStringForKey("Cash", std::to_string(i));
        store.flush();
    }
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), "") << "a commit checkpointed";
    // Not inside a frame.
    store.beginFrame();
    // Enough log has gathered by now, but a checkpoint would take time from the frame, so nothing
    // happens until the frame has ended.
    store.checkpointIfDue();
    store.endFrame();
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), "");
    store.checkpointIfDue();
    // The last pass of the loop stored 1499, so the checkpoint moved the whole log and not just
    // part of it.
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), "1499");
    // Not again until the log has grown as much again.
    store.setStringForKey("Cash", "next");
    store.flush();
    store.checkpointIfDue();
    // "next" is committed but is in the log alone. The small growth since the last checkpoint does
    // not make another one due.
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), "1499");
}

// Pages in a log that has not been started over since it was made, read from its header as another
// program would.
int pagesInLog(const std::string& log) {
    std::ifstream in(log, std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(log, ec);
    // A log that is missing, empty or shorter than its 32-byte header counts as no pages.
    if (!in || ec || size < 32) {
        return 0;
    }
    // The page size is stored with its highest byte first, so the bytes 0, 0, 16, 0 mean 16 * 256
    // = 4096.
    const std::uintmax_t pageSize = std::uintmax_t{header[8]} << 24 | std::uintmax_t{header[9]} << 16 |
                                    std::uintmax_t{header[10]} << 8 | header[11];
    // Each page follows a 24-byte frame header. With pages of 4096 bytes, 1000 of them make a log
    // of 32 + 1000 * 4120 = 4120032 bytes.
    return static_cast<int>((size - 32) / (24 + pageSize));
}

TEST_F(SettingsStoreTest, TimeBetweenFramesCheckpointsTheLogFromItsThousandthPage) {
    const std::string path = file("settings.sqlite");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    int value = 0;
    int pages = 0;
    // A row changed in a table of one page: a page a commit, so the bound itself is reached.
    while ((pages = pagesInLog(path + "-wal")) < 1000) {
        // Asked before each commit, up to and including 999 pages, and it has to decline each
        // time.
        ASSERT_FALSE(store.checkpointIfDue()) << pages << " pages";
        store.setStringForKey("Cash", std::to_string(++value));
        store.flush();
    }
    // The loop would also stop on a larger number. Exactly 1000 shows that the bound itself was
    // tested, not a point past it.
    EXPECT_EQ(pages, 1000);
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), "");
    EXPECT_TRUE(store.checkpointIfDue());
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), std::to_string(value));
    EXPECT_FALSE(store.checkpointIfDue()) << "nothing new in the log";
}

TEST_F(SettingsStoreTest, ACommitCheckpointsByItselfOnlyWhenNothingGaveTheLogTimeForTenThousandPages) {
    const std::string path = file("settings.sqlite");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    // Large values fill the log quickly; the last pages come one a commit.
    const std::string big(400000, 'b');
    int value = 0;
    int pages = 0;
    while ((pages = pagesInLog(path + "-wal")) < 10000) {
        // Looks into the main file after each commit, so a checkpoint that came too early is
        // caught with its page count.
        ASSERT_EQ(cashInFileAlone(path, file("alone.db")), "") << "checkpointed at " << pages << " pages";
        // With pages of 4096 bytes a big value takes about 98 of them. Stopping at 9800 keeps the
        // last one from jumping over 10000. The number added to the value makes it differ from the
        // one before.
        if (pages < 9800) {
            store.setStringForKey("Big", big + std::to_string(value));
        }
        store.setStringForKey("Cash", std::to_string(++value));
        store.flush();
    }
    EXPECT_EQ(pages, 10000);
    // The commit that brought the log to 10000 pages also moved it into the main file, its own
    // value included.
    EXPECT_EQ(cashInFileAlone(path, file("alone.db")), std::to_string(value));
    EXPECT_EQ(logLinesWith("10000 pages of log and no time given to checkpoint it"), 1);
    // A checkpoint made by a commit is logged but is not a failure to save.
    EXPECT_TRUE(store.isSavingProgress());
}

TEST_F(SettingsStoreTest, InputBetweenFramesJoinsTheNextFramesCommit) {
    const std::string path = file("settings.sqlite");
    SettingsStore store;
    ASSERT_TRUE(store.open(path));
    int commits = 0;
    countCommits(store, commits);
    store.beginFrame();
    store.endFrame();
    // Marks what follows as belonging to the coming frame, so the flush below waits although no
    // frame is open.
    store.joinNextFrame();
    store.setStringForKey("Cash", "600");
    store.flush();
    EXPECT_EQ(commits, 0) << "the input committed on its own";
    store.beginFrame();
    store.setIntegerForKey("Level", 2);
    store.flush();
    store.endFrame();
    // The input's "Cash" and the frame's own "Level" went into one transaction.
    EXPECT_EQ(commits, 1);
    // A flush after that frame, not from input, commits at once again.
    store.setIntegerForKey("Level", 3);
    store.flush();
    EXPECT_EQ(commits, 2);
    // Input followed by the background (a checkpoint) before any frame: committed there.
    store.joinNextFrame();
    store.setIntegerForKey("Level", 4);
    store.flush();
    EXPECT_EQ(commits, 2);
    ASSERT_TRUE(store.checkpoint());
    // The checkpoint commits the waiting flush first, or the value would be missing from the file
    // it brings up to date.
    EXPECT_EQ(commits, 3);
    store.setIntegerForKey("Level", 5);
    store.flush();
    // The checkpoint also ended the wait for a frame, so this flush commits at once.
    EXPECT_EQ(commits, 4);
    // The counter is destroyed before the store, whose observer still refers to it.
    store.setFlushObserver(nullptr);
}
}  // namespace
}  // namespace qm
