// The real game played headless on a store in a data folder, killed with SIGKILL at random moments.
// After each kill the store must pass integrity_check, open, and hold every value whose flush had
// returned. The child reports each flush on a pipe before its transaction and once it is
// committed, so the parent knows exactly which states the store may be in: the one after the last
// committed flush, or, when a flush was under way, the one after it.
//
// QM_KILLS sets the number of kills (scripts/killtest.sh runs 100).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Used when QM_KILLS is unset, is not a number or is not above zero.
constexpr int kDefaultKills = 10;
// A kill comes after this many reports at most; 0 kills the child as it opens the store.
constexpr int kMostReportsBeforeKill = 40;
// The game clock of round 0; each later round starts 7200 further on.
constexpr std::int64_t kFirstStart = 1709631000;
// The child's first report, sent before it opens the store. It counts towards the kill point but
// is neither a "W" nor a "D" line, so it changes no expected rows.
constexpr const char* kStarted = "S";

// A stored value as the file holds it: its type and its text.
using Row = std::pair<std::string, std::string>;
using Rows = std::map<std::string, Row>;
// Changes of one flush: a row, or none for a delete.
using RowChanges = std::map<std::string, std::optional<Row>>;

// Hex keeps spaces, colons and line ends in keys or values from being taken for the separators of
// a report line.
std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, a byte of 0x80 or more would be negative and index outside kDigits
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

// Undoes toHex. A single digit left at the end is dropped, and a pair that cannot be parsed
// becomes a zero byte.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(parseHexByte(hex.substr(i, 2)).value_or(0));
    }
    return out;
}

// The type names and texts must equal those SettingsStore writes to its table, because these rows
// are compared with the ones inspect reads from the file. A further kind of value would need its
// own branch, since std::get throws when the value holds no string.
std::optional<Row> rowOf(const std::optional<SettingsStore::Value>& value) {
    if (!value) {
        return std::nullopt;
    }
    if (const auto* b = std::get_if<bool>(&*value)) {
        return Row("bool", *b ? "1" : "0");
    }
    if (const auto* i = std::get_if<int>(&*value)) {
        return Row("int", std::to_string(*i));
    }
    return Row("string", std::get<std::string>(*value));
}

// "W" or "D", then a space and key:type:value in hex for each change ("-" for a delete).
std::string reportLine(SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
    // For example, setting Tutorial to the int 2 reports "W 5475746f7269616c:696e74:32" before the
    // transaction and the same with "D" after it. Hex has no "-", so the mark of a delete cannot
    // be mistaken for data.
    std::string line = stage == SettingsStore::FlushStage::Writing ? "W" : "D";
    for (const auto& [key, value] : changes) {
        const std::optional<Row> row = rowOf(value);
        line += " " + toHex(key) + ":" + (row ? toHex(row->first) + ":" + toHex(row->second) : "-");
    }
    return line + "\n";
}

// Reads back what reportLine wrote. Here at stands on the space before an item and end on the next
// space, or on npos for the last item, which ends the loop. A line with no items gives an empty
// map.
RowChanges parseChanges(std::string_view line) {
    RowChanges changes;
    std::size_t at = line.find(' ');
    while (at != std::string_view::npos) {
        const std::size_t end = line.find(' ', at + 1);
        const std::string_view item =
            line.substr(at + 1, end == std::string_view::npos ? line.npos : end - at - 1);
        const std::size_t first = item.find(':');
        const std::string key = fromHex(item.substr(0, first));
        const std::string_view rest = item.substr(first + 1);
        if (rest == "-") {
            changes[key] = std::nullopt;
        } else {
            const std::size_t second = rest.find(':');
            // An empty value leaves nothing after the second colon; substr at the very end of the
            // text is allowed and gives an empty string.
            changes[key] = Row(fromHex(rest.substr(0, second)), fromHex(rest.substr(second + 1)));
        }
        at = end;
    }
    return changes;
}

// The rows are taken by value, so the test can try out a flush that was under way without changing
// its durable rows.
Rows applied(Rows rows, const RowChanges& changes) {
    for (const auto& [key, row] : changes) {
        if (row) {
            rows[key] = *row;
        } else {
            rows.erase(key);
        }
    }
    return rows;
}

void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    // A write to a pipe may take only part of the text, so the loop goes on from where the last
    // one stopped.
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            // In the forked child, _exit ends the process without running the exit handlers
            // inherited from the test program. The parent sees a normal exit instead of SIGKILL
            // and fails the round.
            _exit(4);
        }
        written += static_cast<std::size_t>(n);
    }
}

// The child's play: the harness's game switched onto the data folder's store, then arrivals,
// merges, sales, frames and trips to the background, at random, until it is killed.
[[noreturn]] void playUntilKilled(const std::string& store, int round, int reports) {
    Log::setSink([](std::string_view) {});
    HarnessOptions options;
    // Each round has its own seed, so rounds play differently. How far the child gets before the
    // signal lands still depends on timing.
    options.seed = static_cast<std::uint32_t>(round) + 1;
    options.startTime = kFirstStart + round * 7200;
    GameHarness harness(options);
    // The harness's own store and folder are not used.
    const fs::path harnessFolder = fs::path(harness.storePath()).parent_path();
    // The shared store is closed before its folder is deleted and before it is opened again on the
    // file under test.
    SettingsStore::shared().close();
    fs::remove_all(harnessFolder);
    // Reported before the open, so that the earliest kill can land while the store is being
    // opened.
    writeAll(reports, std::string(kStarted) + "\n");
    SettingsStore::shared().open(store);
    // Set before bootToPlay, so that flushes made while the game starts are reported as well.
    SettingsStore::shared().setFlushObserver(
        [reports](SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
            writeAll(reports, reportLine(stage, changes));
        });
    harness.bootToPlay();

    std::mt19937 random(static_cast<std::uint32_t>(round) * 7919u + 17u);
    // Gives 0 to n - 1, so n must be at least 1; the sale below checks for an empty list first.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (;;) {
        GamePlayMerge* board = harness.board();
        if (board == nullptr) {
            _exit(5);
        }
        // Gathered anew on each pass, because the last action and the frames after it may have
        // changed the board. Empty and busy cells and special boxes are left out.
        std::vector<tagMERGETILEINFO*> pets;
        for (tagMERGETILEINFO* cell : board->fnOpenCells()) {
            if (cell->pet != nullptr && !cell->busy && cell->fnPetNumber() > 0 &&
                cell->fnPetNumber() != PET_NUMBER_SPECIAL_BOX) {
                pets.push_back(cell);
            }
        }
        // Of the five equally likely picks, 4 falls to the default and only lets frames pass.
        switch (pick(5)) {
            case 0:
                harness.root().fnAddPet(GameData::getShareGameData()->fnFindPetDataAtIndex(
                    static_cast<ePET_NUMBER>(GameUserData::getShareGameUserData()->getPetNumber())));
                break;
            case 1:
                for (std::size_t a = 0; a < pets.size(); ++a) {
                    for (std::size_t b = a + 1; b < pets.size(); ++b) {
                        if (pets[a]->fnPetNumber() == pets[b]->fnPetNumber()) {
                            board->fnMergeDrop(pets[a], pets[b]);
                            // Ends both loops after one merge, since the list no longer matches
                            // the board. The increments that follow only move the indexes further
                            // past the end.
                            a = b = pets.size();
                        }
                    }
                }
                break;
            case 2:
                if (!pets.empty()) {
                    tagMERGETILEINFO* cell =
                        pets[static_cast<std::size_t>(pick(static_cast<int>(pets.size())))];
                    board->fnSellPet(cell, board->fnCellWorldPosition(cell));
                }
                break;
            case 3:
                harness.background();
                harness.foreground(1 + pick(3600));
                break;
            default:
                break;
        }
        // Runs 1 to 90 frames between actions, so flushes come at varying distances.
        harness.step(1 + pick(90));
    }
}

// The rows are filled only when the store is intact, and problem is empty in that case.
struct StoreCheck {
    bool intact = false;
    Rows rows;
    std::string problem;
};

// What another program finds in the store: its integrity check and its rows.
StoreCheck inspect(const std::string& path) {
    // Goes through SQLite directly and not through SettingsStore, so the file is judged before the
    // game's own code can touch it.
    StoreCheck check;
    sqlite3* db = nullptr;
    // Write access lets SQLite recover what a killed writer left in its journal. Without the
    // create flag, a missing file is an error and not a new empty store.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. SQLite wants
        // the handle closed even when the open failed.
        check.problem = "cannot open: " + std::string(sqlite3_errmsg(db));
        sqlite3_close(db);
        return check;
    }
    sqlite3_stmt* stmt = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // A sound database gives the single row "ok", and a damaged one gives rows describing
            // the problems. If the check cannot even be prepared, verdict stays empty and the
            // store does not count as intact.
            verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    check.intact = verdict == "ok";
    check.problem = check.intact ? "" : "integrity_check: " + verdict;
    if (check.intact &&
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
        const auto text = [&](int column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            // The explicit length keeps zero bytes inside a value. SQLite returns a null pointer
            // for an empty blob, which a string cannot be built from.
            return std::string(bytes ? bytes : "",
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        };
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            check.rows[text(0)] = Row(text(1), text(2));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return check;
}

// Lists only the differences: keys that are missing, hold another value or should not be there.
std::string describe(const Rows& found, const Rows& expected) {
    std::string out;
    for (const auto& [key, row] : expected) {
        const auto it = found.find(key);
        if (it == found.end()) {
            out += " missing " + key;
        } else if (it->second != row) {
            out += " " + key + "=" + it->second.second + " (expected " + row.second + ")";
        }
    }
    for (const auto& [key, row] : found) {
        out += expected.count(key) == 0 ? " unexpected " + key : "";
    }
    return out;
}

int killsAsked() {
    const char* asked = std::getenv("QM_KILLS");
    const std::optional<int> kills = asked != nullptr ? parseIntStrict(asked) : std::nullopt;
    return kills && *kills > 0 ? *kills : kDefaultKills;
}

TEST(KillTest, AKilledGameLosesNoFlushedValueAndLeavesAnIntactStore) {
    QM_SKIP_WITHOUT_PROCESSES();
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string store = folder.path() + "/settings.sqlite";
    {
        // A returning player with a few tiles open, so the board has room to play on.
        SettingsStore prepared;
        ASSERT_TRUE(prepared.open(store));
        prepared.setBoolForKey("UserFirstSetting", true);
        prepared.setIntegerForKey("Tutorial", 10000);
        prepared.setIntegerForKey("OpenTileNumber", 8);
        // Closed before the file is inspected and before the first fork, because an SQLite
        // connection must not be carried into a child process.
        prepared.close();
    }
    StoreCheck start = inspect(store);
    ASSERT_TRUE(start.intact) << start.problem;
    // What the file holds now is the starting point; each committed flush is then applied on top
    // of it.
    Rows durable = start.rows;

    const int kills = killsAsked();
    // The fixed seed gives the same series of kill points in every run.
    std::mt19937 random(20240305u);
    int corrupted = 0;
    int lost = 0;
    int flushes = 0;
    for (int round = 0; round < kills; ++round) {
        const int killAfter = std::uniform_int_distribution<int>(0, kMostReportsBeforeKill)(random);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            // This call never returns, so the child cannot fall through into the parent's half of
            // the loop.
            playUntilKilled(store, round, fds[1]);
        }
        // As long as the parent held the writing end open, read would never report the end of the
        // pipe and the loop below would hang.
        close(fds[1]);

        // Reads the reports; the kill comes as soon as the chosen one has arrived.
        std::string received;
        std::vector<std::string> lines;
        bool killed = false;
        char buffer[65536];
        ssize_t n = 0;
        // Reading goes on after the kill until the pipe is empty, because a "D" line still waiting
        // in it stands for a flush that was committed and must be found in the store.
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
                lines.push_back(received.substr(0, end));
                received.erase(0, end + 1);
            }
            // With killAfter 0 the start line alone sets off the kill. With 3 it takes a fourth
            // line, so reports of S, W, D, W would end in the middle of a flush.
            if (!killed && static_cast<int>(lines.size()) > killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the game ended by itself with status " << status;

        // A line cut short by the kill was never reported.
        std::optional<RowChanges> underWay;
        // For reports of S, W, D, W, the first flush ends up in durable and the second stays in
        // underWay. A "D" clears underWay because its changes are then certain.
        for (const std::string& line : lines) {
            if (line.starts_with("W")) {
                underWay = parseChanges(line);
            } else if (line.starts_with("D")) {
                durable = applied(durable, parseChanges(line));
                underWay.reset();
                ++flushes;
            }
        }

        const StoreCheck after = inspect(store);
        // A store that was moved aside and replaced by a new one would pass the integrity check,
        // so the folder is searched for the file left behind.
        bool asideFound = false;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            asideFound =
                asideFound || entry.path().filename().string().find(".corrupt-") != std::string::npos;
        }
        if (!after.intact || asideFound) {
            ++corrupted;
            ADD_FAILURE() << "round " << round << ": "
                          << (asideFound ? "the store was moved aside" : after.problem);
            // The later rounds play on the same file, so they would tell nothing once it is
            // damaged or replaced.
            break;
        }
        const bool isDurable = after.rows == durable;
        // The child may die after the commit but before its "D" line is sent, so the state with
        // the last flush applied is allowed as well. It must be there whole; a part of it matches
        // neither state.
        const bool isUnderWay = underWay && after.rows == applied(durable, *underWay);
        if (!isDurable && !isUnderWay) {
            ++lost;
            ADD_FAILURE() << "round " << round << " after " << lines.size()
                          << " reports:" << describe(after.rows, durable);
        }
        // The file decides where the next round starts: a flush under way may have made it in or
        // not. This also keeps one loss from being counted again in later rounds.
        durable = after.rows;

        SettingsStore reopened;
        EXPECT_TRUE(reopened.open(store));
        // An equal path shows that the store opened the same file and did not fall back to another
        // place.
        EXPECT_EQ(reopened.path(), store) << "round " << round;
        reopened.close();
    }
    std::printf("kills %d, corrupted %d, lost %d, flushes committed %d\n", kills, corrupted, lost, flushes);
    RecordProperty("kills", kills);
    RecordProperty("corrupted", corrupted);
    RecordProperty("lost", lost);
    EXPECT_EQ(corrupted, 0);
    EXPECT_EQ(lost, 0);
    // Guards against passing without having tested much: 10 kills need at least 11 committed
    // flushes.
    EXPECT_GT(flushes, kills) << "the game hardly flushed: the kills did not test much";
}

}  // namespace
}  // namespace qm::test
