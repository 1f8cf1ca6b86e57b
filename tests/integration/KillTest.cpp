// The real game played headless on a store in a data folder, killed with SIGKILL at random moments.
// After each kill an independent reader, the sqlite3 command line on a copy of the store's files,
// must find the store intact and holding every value whose flush had returned. The child reports
// each flush on a pipe before its transaction and once it is committed, so the parent knows exactly
// which states the store may be in: the one after the last committed flush, or, when a flush was
// under way, the one after it. Nothing touches the files between the kill and the next start, and
// the next start (the next child, and a last one at the end) must load exactly what the
// independent reader read.
//
// QM_KILLS sets the number of kills (scripts/killtest.sh runs 1000).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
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

constexpr int kDefaultKills = 10;
// A kill comes after this many reports at most; 0 kills the child as it opens the store.
constexpr int kMostReportsBeforeKill = 40;
constexpr std::int64_t kFirstStart = 1709631000;
constexpr const char* kStarted = "S";
// Then "L" and what the start loaded for each key the store has ever held.
constexpr const char* kLoaded = "L";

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

// A row as the store's reads give it back.
std::string readBack(const Row& row) {
    if (row.first == "bool") {
        return row.second == "0" ? "false" : "true";
    }
    return row.second;
}

// "L", the path the store opened, then key:value in hex for each key ("-" for a key it lacks).
std::string loadedLine(SettingsStore& store, const std::set<std::string>& keys) {
    std::string line = std::string(kLoaded) + " " + toHex(store.path());
    for (const std::string& key : keys) {
        line += " " + toHex(key) + ":" + (store.hasKey(key) ? toHex(store.getStringForKey(key)) : "-");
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
[[noreturn]] void playUntilKilled(const std::string& store, const std::set<std::string>& keys, int round,
                                  int reports) {
    Log::setSink([](std::string_view) {});
    HarnessOptions options;
    options.seed = static_cast<std::uint32_t>(round) + 1;
    options.startTime = kFirstStart + round * 7200;
    GameHarness harness(options);
    // The harness's own store and folder are not used.
    const fs::path harnessFolder = fs::path(harness.storePath()).parent_path();
    SettingsStore::shared().close();
    fs::remove_all(harnessFolder);
    writeAll(reports, std::string(kStarted) + "\n");
    SettingsStore::shared().open(store);
    writeAll(reports, loadedLine(SettingsStore::shared(), keys));
    SettingsStore::shared().setFlushObserver(
        [reports](SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
            writeAll(reports, reportLine(stage, changes));
        });
    harness.bootToPlay();

    std::mt19937 random(static_cast<std::uint32_t>(round) * 7919u + 17u);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (;;) {
        GamePlayMerge* board = harness.board();
        if (board == nullptr) {
            _exit(5);
        }
        std::vector<tagMERGETILEINFO*> pets;
        for (tagMERGETILEINFO* cell : board->fnOpenCells()) {
            if (cell->pet != nullptr && !cell->busy && cell->fnPetNumber() > 0 &&
                cell->fnPetNumber() != PET_NUMBER_SPECIAL_BOX) {
                pets.push_back(cell);
            }
        }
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
        // Frames, with the time between them a window gives the store.
        for (int frames = 1 + pick(90); frames > 0; --frames) {
            harness.step(1);
            SettingsStore::shared().checkpointIfDue();
        }
    }
}

// The rows are filled only when the store is intact, and problem is empty in that case.
struct StoreCheck {
    bool intact = false;
    Rows rows;
    std::string problem;
};

// Runs the sqlite3 command line on a database with one statement; its output, or nullopt when it
// could not run or failed.
std::optional<std::string> sqliteCli(const std::string& database, const std::string& sql) {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("sqlite3", "sqlite3", "-batch", "-bail", database.c_str(), sql.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

// What another program finds in the store's files, copied as they lie (the store, its log) into a
// folder of their own: its integrity check and its rows.
StoreCheck inspectCopy(const std::string& path, const std::string& copyFolder) {
    StoreCheck check;
    fs::remove_all(copyFolder);
    fs::create_directory(copyFolder);
    const std::string copy = copyFolder + "/settings.sqlite";
    for (const char* suffix : {"", "-wal"}) {
        if (fs::exists(path + suffix)) {
            fs::copy_file(path + suffix, copy + suffix);
        }
    }
    const std::optional<std::string> verdict = sqliteCli(copy, "PRAGMA integrity_check");
    if (!verdict) {
        check.problem = "the sqlite3 command line did not run (scripts/setup.sh installs it)";
        return check;
    }
    check.intact = *verdict == "ok\n";
    if (!check.intact) {
        check.problem = "integrity_check: " + *verdict;
        return check;
    }
    const std::optional<std::string> rows =
        sqliteCli(copy, "SELECT hex(key), hex(type), hex(CAST(value AS BLOB)) FROM settings");
    if (!rows) {
        check.intact = false;
        check.problem = "the settings table cannot be read";
        return check;
    }
    // One row a line, the columns split by "|": hex holds neither.
    std::string_view text(*rows);
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        const std::string_view line = text.substr(0, end);
        const std::size_t first = line.find('|');
        const std::size_t second = line.find('|', first + 1);
        check.rows[fromHex(line.substr(0, first))] =
            Row(fromHex(line.substr(first + 1, second - first - 1)), fromHex(line.substr(second + 1)));
        text.remove_prefix(end + 1);
    }
    return check;
}

// The differences between what a start loaded (an "L" line) and what the independent reader read.
std::string loadedDifferences(std::string_view line, const std::string& store, const Rows& read,
                              const std::set<std::string>& keys) {
    std::vector<std::string_view> items;
    for (std::size_t at = line.find(' '); at != std::string_view::npos;) {
        const std::size_t end = line.find(' ', at + 1);
        items.push_back(line.substr(at + 1, end == std::string_view::npos ? line.npos : end - at - 1));
        at = end;
    }
    if (items.empty() || fromHex(items[0]) != store) {
        return " opened " + (items.empty() ? std::string("nothing") : fromHex(items[0]));
    }
    std::string out;
    std::size_t next = 1;
    for (const std::string& key : keys) {
        const std::string_view item = next < items.size() ? items[next++] : std::string_view("?:?");
        const std::string_view value = item.substr(item.find(':') + 1);
        const auto it = read.find(key);
        const std::optional<std::string> loaded =
            value == "-" ? std::nullopt : std::optional<std::string>(fromHex(value));
        const std::optional<std::string> expected =
            it == read.end() ? std::nullopt : std::optional<std::string>(readBack(it->second));
        if (loaded != expected) {
            out +=
                " " + key + "=" + loaded.value_or("(none)") + " (read " + expected.value_or("(none)") + ")";
        }
    }
    return out;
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

void addKeys(std::set<std::string>& keys, const Rows& rows) {
    for (const auto& [key, row] : rows) {
        keys.insert(key);
    }
}

TEST(KillTest, AKilledGameLosesNoFlushedValueAndTheNextStartLoadsWhatAnotherReaderReads) {
    QM_SKIP_WITHOUT_PROCESSES();
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string data = folder.path() + "/data";
    const std::string copies = folder.path() + "/copy";
    fs::create_directory(data);
    const std::string store = data + "/settings.sqlite";
    {
        // A returning player with a few tiles open, so the board has room to play on.
        SettingsStore prepared;
        ASSERT_TRUE(prepared.open(store));
        prepared.setBoolForKey("UserFirstSetting", true);
        prepared.setIntegerForKey("Tutorial", 10000);
        prepared.setIntegerForKey("OpenTileNumber", 8);
        prepared.close();
    }
    StoreCheck independent = inspectCopy(store, copies);
    ASSERT_TRUE(independent.intact) << independent.problem;
    Rows durable = independent.rows;
    std::set<std::string> keys;
    addKeys(keys, durable);

    const int kills = killsAsked();
    std::mt19937 random(20240305u);
    int corrupted = 0;
    int lost = 0;
    int misloaded = 0;
    int flushes = 0;
    // Whether a start loaded what the independent reader read after the kill before it.
    const auto compareLoaded = [&](int round, std::string_view loaded) {
        const std::string differences = loadedDifferences(loaded, store, independent.rows, keys);
        if (!differences.empty()) {
            ++misloaded;
            ADD_FAILURE() << "start " << round << " loaded another state than the files hold:" << differences;
        }
    };
    for (int round = 0; round < kills; ++round) {
        const int killAfter = std::uniform_int_distribution<int>(0, kMostReportsBeforeKill)(random);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            playUntilKilled(store, keys, round, fds[1]);
        }
        close(fds[1]);

        // Reads the reports; the kill comes as soon as the chosen one has arrived.
        std::string received;
        std::vector<std::string> lines;
        bool killed = false;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n')) {
                lines.push_back(received.substr(0, end));
                received.erase(0, end + 1);
            }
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
        for (const std::string& line : lines) {
            if (line.starts_with(kLoaded)) {
                compareLoaded(round, line);
            } else if (line.starts_with("W")) {
                underWay = parseChanges(line);
            } else if (line.starts_with("D")) {
                durable = applied(durable, parseChanges(line));
                underWay.reset();
                ++flushes;
            }
            for (const auto& [key, row] : line.starts_with(kLoaded) ? RowChanges() : parseChanges(line)) {
                keys.insert(key);
            }
        }

        independent = inspectCopy(store, copies);
        bool asideFound = false;
        for (const auto& entry : fs::directory_iterator(data)) {
            asideFound =
                asideFound || entry.path().filename().string().find(".corrupt-") != std::string::npos;
        }
        if (!independent.intact || asideFound) {
            ++corrupted;
            ADD_FAILURE() << "round " << round << ": "
                          << (asideFound ? "the store was moved aside" : independent.problem);
            break;
        }
        addKeys(keys, independent.rows);
        const bool isDurable = independent.rows == durable;
        const bool isUnderWay = underWay && independent.rows == applied(durable, *underWay);
        if (!isDurable && !isUnderWay) {
            ++lost;
            ADD_FAILURE() << "round " << round << " after " << lines.size()
                          << " reports:" << describe(independent.rows, durable);
        }
        durable = independent.rows;
    }
    // The start after the last kill.
    if (corrupted == 0) {
        SettingsStore last;
        EXPECT_TRUE(last.open(store));
        compareLoaded(kills, loadedLine(last, keys));
    }
    std::printf("kills %d, corrupted %d, lost %d, loaded another state %d, flushes committed %d\n", kills,
                corrupted, lost, misloaded, flushes);
    RecordProperty("kills", kills);
    RecordProperty("corrupted", corrupted);
    RecordProperty("lost", lost);
    RecordProperty("misloaded", misloaded);
    EXPECT_EQ(corrupted, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(misloaded, 0);
    EXPECT_GT(flushes, kills) << "the game hardly flushed: the kills did not test much";
}

}  // namespace
}  // namespace qm::test
