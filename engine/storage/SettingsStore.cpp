#include "engine/storage/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/FileLock.h"

namespace qm {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// Once its lock is ours, the file can still be held by a previous owner being torn down (a killed
// process may let go of the lock file before the store's own descriptors), or by another program.
constexpr int kBusyTimeoutMs = 2000;
// Pages of log after which time between frames goes to a checkpoint (SQLite's own automatic
// checkpoint, off here, comes at the same size, inside whichever commit reaches it).
constexpr int kIdleCheckpointPages = 1000;
// Pages of log beyond that after which a commit checkpoints at once: nothing gave it time.
constexpr int kUnattendedLogPages = 9000;

using Value = SettingsStore::Value;

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbClose>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Resets a statement when a use of it ends, whatever the outcome.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// An open database with the statements the store runs.
struct Connection {
    DbPtr db;
    StmtPtr select;
    StmtPtr upsert;
    StmtPtr remove;
    StmtPtr begin;
    StmtPtr commit;
    StmtPtr rollback;
};

enum class OpenOutcome { Opened, NotUsable, CannotOpen, Busy };

OpenOutcome outcomeOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
            return OpenOutcome::NotUsable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenOutcome::Busy;
        default:
            return OpenOutcome::CannotOpen;
    }
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int prepare(sqlite3* db, const char* sql, StmtPtr& out) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out.reset(stmt);
    return rc;
}

enum class Schema { Usable, Absent, Unusable, Unreadable };

// The table must have the columns the statements use, with the key as its primary key.
Schema checkSchema(sqlite3* db) {
    StmtPtr info;
    if (prepare(db, "SELECT name, pk FROM pragma_table_info('settings')", info) != SQLITE_OK) {
        return Schema::Unreadable;
    }
    bool keyIsPrimary = false;
    int columns = 0;
    int wanted = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = columnText(info.get(), 0);
        const int pk = sqlite3_column_int(info.get(), 1);
        ++columns;
        if (name == "key") {
            keyIsPrimary = pk == 1;
            ++wanted;
        } else if (name == "type" || name == "value") {
            ++wanted;
        } else if (pk != 0) {
            keyIsPrimary = false;
        }
    }
    if (rc != SQLITE_DONE) {
        return Schema::Unreadable;
    }
    if (columns == 0) {
        return Schema::Absent;
    }
    return keyIsPrimary && wanted == 3 ? Schema::Usable : Schema::Unusable;
}

OpenOutcome checkIntegrity(sqlite3* db) {
    StmtPtr check;
    int rc = prepare(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        return outcomeOf(rc);
    }
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
        return outcomeOf(rc);
    }
    return columnText(check.get(), 0) == "ok" ? OpenOutcome::Opened : OpenOutcome::NotUsable;
}

// A non-empty file that does not start like a database. SQLite is not let near it, as opening it
// can already remove the journal files beside it.
bool isForeignFile(const std::string& path) {
    static constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::ifstream in(path, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<std::size_t>(in.gcount());
    return got > 0 && std::string_view(head, got) != kMagic;
}

OpenOutcome connect(const std::string& path, Connection& out) {
    if (path != kMemoryPath && isForeignFile(path)) {
        return OpenOutcome::NotUsable;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection c;
    c.db.reset(raw);
    if (rc != SQLITE_OK) {
        return OpenOutcome::CannotOpen;
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
        return OpenOutcome::CannotOpen;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // One connection owns the file, and its write-ahead log index lives in its own memory, not in
    // a shared -shm file. A process killed inside a commit can leave that file claiming less than
    // its log holds, and a start that opened the store while the killed process was still being
    // torn down would trust it: it would read the state before that commit and then write over
    // it. Owning the file makes every open wait until the previous owner is gone, then read the
    // log itself, so a start sees exactly what a copy of the files holds.
    rc = sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return OpenOutcome::CannotOpen;
    }
    // Everything is checked before anything is written, so a file moved aside is kept as it was.
    rc = sqlite3_exec(raw, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return outcomeOf(rc);
    }
    if (const OpenOutcome integrity = checkIntegrity(raw); integrity != OpenOutcome::Opened) {
        return integrity;
    }
    switch (checkSchema(raw)) {
        case Schema::Usable:
            break;
        case Schema::Absent:
            rc = sqlite3_exec(
                raw, "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)",
                nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return outcomeOf(rc);
            }
            break;
        case Schema::Unusable:
            return OpenOutcome::NotUsable;
        case Schema::Unreadable:
            return OpenOutcome::CannotOpen;
    }
    // In WAL mode a commit has reached the log file when it returns, which is what a killed
    // process needs to keep it; NORMAL syncs the log only at checkpoints, so a power cut can lose
    // the last commits but cannot corrupt the store. FULL would sync once per frame that flushes.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        rc = sqlite3_exec(raw, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return outcomeOf(rc);
        }
    }
    const std::pair<const char*, StmtPtr*> statements[] = {
        {"SELECT type, value FROM settings WHERE key = ?1", &c.select},
        {"INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", &c.upsert},
        {"DELETE FROM settings WHERE key = ?1", &c.remove},
        {"BEGIN IMMEDIATE", &c.begin},
        {"COMMIT", &c.commit},
        {"ROLLBACK", &c.rollback},
    };
    for (const auto& [sql, stmt] : statements) {
        rc = prepare(raw, sql, *stmt);
        if (rc != SQLITE_OK) {
            return outcomeOf(rc);
        }
    }
    out = std::move(c);
    return OpenOutcome::Opened;
}

bool exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Renames the file and its journal files aside, never over an earlier copy. Returns the new name,
// or nullopt when the file could not be moved.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string stem = path + ".corrupt-" + std::to_string(Clock::shared().now());
    std::string target = stem;
    for (int n = 1; exists(target); ++n) {
        target = stem + "." + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (exists(path + suffix)) {
            std::rename((path + suffix).c_str(), (target + suffix).c_str());
        }
    }
    return target;
}

// Leading blanks, an optional sign and at least one digit: text that holds a number for atoi.
bool hasLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
}

std::optional<int> numberIn(const std::string& key, const std::string& text) {
    if (hasLeadingNumber(text)) {
        return parseIntLenient(text);
    }
    log("### settings: key %s is not a number ###", key.c_str());
    return std::nullopt;
}

const char* typeName(const Value& v) {
    switch (v.index()) {
        case 0:
            return "bool";
        case 1:
            return "int";
        default:
            return "string";
    }
}

int clampToInt(sqlite3_int64 v) {
    return static_cast<int>(std::clamp<sqlite3_int64>(v, INT_MIN, INT_MAX));
}

// A read-only URI for the file that tells SQLite nothing else changes it, so it needs no lock and
// no journal file beside it.
std::string immutableUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri + "?immutable=1";
}

// A store file and its log copied into a folder of their own, removed with it. Empty when the
// file has no log beside it or the copy failed.
class PrivateCopy {
public:
    explicit PrivateCopy(const std::string& file) {
        std::error_code ec;
        if (!exists(file + "-wal")) {
            return;
        }
        std::string folder = (std::filesystem::temp_directory_path(ec) / "quillmarsh-store-XXXXXX").string();
        if (ec || mkdtemp(folder.data()) == nullptr) {
            return;
        }
        folder_ = folder;
        const std::string copy = folder_ + "/settings.sqlite";
        for (const char* suffix : {"", "-wal"}) {
            if (!std::filesystem::copy_file(file + suffix, copy + suffix, ec)) {
                return;
            }
            // Writable, whatever the originals' bits: SQLite reads a log only where it may write.
            std::filesystem::permissions(
                copy + suffix, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
            if (ec) {
                return;
            }
        }
        path_ = copy;
    }
    ~PrivateCopy() {
        std::error_code ec;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ec);
        }
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace

struct SettingsStore::Impl {
    std::optional<Connection> connection;
    std::string path;
    // Sets and deletes (nullopt) since the last flush.
    SettingsStore::Changes pending;
    SettingsStore::FlushObserver observer;
    // Frames begun and not yet ended, whether input between frames joins the next one's commit,
    // and whether a flush was asked for since the last commit.
    int openFrames = 0;
    bool joiningNextFrame = false;
    bool flushAsked = false;
    // Owns the file; kept across a reopen of the same path.
    std::unique_ptr<FileLock> lock;
    std::string lockedPath;
    SettingsStore::Opening opening = SettingsStore::Opening::Opened;
    std::string setAside;
    bool flushFailing = false;
    // Pages in the log, as the last commit left it, and the size that makes a checkpoint due.
    int logPages = 0;
    int checkpointAt = kIdleCheckpointPages;

    std::optional<Value> read(const std::string& key) {
        if (!connection) {
            return std::nullopt;
        }
        if (auto it = pending.find(key); it != pending.end()) {
            return it->second;
        }
        sqlite3_stmt* stmt = connection->select.get();
        StatementUse use(stmt);
        bindText(stmt, 1, key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return std::nullopt;
        }
        if (rc != SQLITE_ROW) {
            log("### settings: cannot read key %s: %s ###", key.c_str(), sqlite3_errstr(rc));
            return std::nullopt;
        }
        const std::string type = columnText(stmt, 0);
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            return type == "bool" ? Value(v != 0) : Value(clampToInt(v));
        }
        return Value(columnText(stmt, 1));
    }

    void write(const std::string& key, std::optional<Value> value) {
        if (connection) {
            pending[key] = std::move(value);
        }
    }

    bool run(sqlite3_stmt* stmt) {
        StatementUse use(stmt);
        return sqlite3_step(stmt) == SQLITE_DONE;
    }

    bool writeRow(const std::string& key, const std::optional<Value>& value) {
        if (!value) {
            sqlite3_stmt* stmt = connection->remove.get();
            bindText(stmt, 1, key);
            return run(stmt);
        }
        sqlite3_stmt* stmt = connection->upsert.get();
        bindText(stmt, 1, key);
        sqlite3_bind_text(stmt, 2, typeName(*value), -1, SQLITE_STATIC);
        if (const auto* b = std::get_if<bool>(&*value)) {
            sqlite3_bind_int(stmt, 3, *b ? 1 : 0);
        } else if (const auto* i = std::get_if<int>(&*value)) {
            sqlite3_bind_int(stmt, 3, *i);
        } else {
            bindText(stmt, 3, std::get<std::string>(*value));
        }
        return run(stmt);
    }

    void commit() {
        flushAsked = false;
        joiningNextFrame = false;
        if (!connection || pending.empty()) {
            return;
        }
        if (observer) {
            observer(SettingsStore::FlushStage::Writing, pending);
        }
        bool ok = run(connection->begin.get());
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            ok = writeRow(it->first, it->second);
        }
        if (ok && run(connection->commit.get())) {
            if (observer) {
                observer(SettingsStore::FlushStage::Durable, pending);
            }
            pending.clear();
            if (flushFailing) {
                flushFailing = false;
                log("### settings: saving to %s again ###", path.c_str());
            }
            if (logPages >= checkpointAt + kUnattendedLogPages) {
                log("### settings: %d pages of log and no time given to checkpoint it ###", logPages);
                checkpointLog(SQLITE_CHECKPOINT_PASSIVE);
            }
            return;
        }
        // Said once, not for every flush while the disk stays full.
        if (!flushFailing) {
            flushFailing = true;
            log("### settings: cannot save to %s: %s; the changes are kept until they can be written ###",
                path.c_str(), sqlite3_errmsg(connection->db.get()));
        }
        if (!sqlite3_get_autocommit(connection->db.get())) {
            run(connection->rollback.get());
        }
    }

    static int onLogWritten(void* self, sqlite3*, const char*, int pages) {
        static_cast<Impl*>(self)->logPages = pages;
        return SQLITE_OK;
    }

    bool isFile() const { return connection && path != kMemoryPath; }

    // A checkpoint that fails is tried again only once the log has grown as much once more.
    bool checkpointLog(int mode) {
        const int rc = sqlite3_wal_checkpoint_v2(connection->db.get(), nullptr, mode, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            log("### settings: cannot checkpoint %s: %s ###", path.c_str(), sqlite3_errstr(rc));
            checkpointAt = logPages + kIdleCheckpointPages;
            return false;
        }
        logPages = 0;
        checkpointAt = kIdleCheckpointPages;
        return true;
    }

    void release() {
        commit();
        pending.clear();
        connection.reset();
        path.clear();
        // After the connection, so the next owner finds the file let go of.
        lock.reset();
        lockedPath.clear();
        flushFailing = false;
        logPages = 0;
        checkpointAt = kIdleCheckpointPages;
    }

    bool openMemory() {
        Connection c;
        if (connect(kMemoryPath, c) != OpenOutcome::Opened) {
            log("### settings: cannot create an in-memory store ###");
            return false;
        }
        connection = std::move(c);
        path = kMemoryPath;
        return true;
    }

    // Fills the in-memory store with the rows of a file that cannot be written, with the commits
    // of the log beside it (a killed game leaves some the file alone lacks): the log is read from
    // a private copy, as SQLite reads one only where it may write beside it. Without a log, or
    // when it cannot be copied, the file is read as it lies.
    void copyReadOnly(const std::string& file) {
        const PrivateCopy withLog(file);
        if (exists(file + "-wal") && withLog.path().empty()) {
            log("### settings: cannot copy the log of %s to read it; reading the file alone ###",
                file.c_str());
        }
        sqlite3* raw = nullptr;
        const int rc = withLog.path().empty()
                           ? sqlite3_open_v2(immutableUri(file).c_str(), &raw,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                           : sqlite3_open_v2(withLog.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const DbPtr source(raw);
        StmtPtr rows;
        if (rc != SQLITE_OK || checkIntegrity(raw) != OpenOutcome::Opened ||
            checkSchema(raw) != Schema::Usable ||
            prepare(raw, "SELECT key, type, value FROM settings", rows) != SQLITE_OK) {
            log("### settings: cannot read %s either, starting from the defaults ###", file.c_str());
            return;
        }
        sqlite3_stmt* upsert = connection->upsert.get();
        int copied = 0;
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            StatementUse use(upsert);
            for (int column = 0; column < 3; ++column) {
                sqlite3_bind_value(upsert, column + 1, sqlite3_column_value(rows.get(), column));
            }
            copied += sqlite3_step(upsert) == SQLITE_DONE ? 1 : 0;
        }
        log("### settings: read %d values from %s; changes are not saved ###", copied, file.c_str());
    }

    // Takes the lock of the file (or keeps the one held for it); false when another store has it.
    bool own(const std::string& file, std::unique_ptr<FileLock> kept) {
        lock = kept ? std::move(kept) : std::make_unique<FileLock>(file + ".lock");
        switch (lock->state()) {
            case FileLock::State::Held:
                lockedPath = file;
                return true;
            case FileLock::State::HeldElsewhere:
                lock.reset();
                return false;
            case FileLock::State::Unavailable:
                // A folder that cannot be written: the store will not write it either.
                lock.reset();
                return true;
        }
        return true;
    }

    bool deleteFiles(const std::string& file) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code ec;
            if (!std::filesystem::remove(file + suffix, ec) && ec) {
                log("### settings: cannot delete %s%s to start afresh: %s ###", file.c_str(), suffix,
                    ec.message().c_str());
                return false;
            }
        }
        return true;
    }

    // Refuses the open: nothing of the file is read, and the store goes on in memory.
    bool refuse(SettingsStore::Opening why) {
        lock.reset();
        lockedPath.clear();
        opening = why;
        openMemory();
        return false;
    }

    bool open(const std::string& requested, SettingsStore::OpenMode mode) {
        std::unique_ptr<FileLock> kept;
        if (lock && requested == lockedPath) {
            kept = std::move(lock);
        }
        release();
        opening = SettingsStore::Opening::Opened;
        setAside.clear();
        const bool isFilePath = !requested.empty() && requested != kMemoryPath;
        if (isFilePath && !own(requested, std::move(kept))) {
            log("### settings: %s is in use by another store ###", requested.c_str());
            return refuse(SettingsStore::Opening::InUse);
        }
        if (isFilePath && mode == SettingsStore::OpenMode::Fresh && !deleteFiles(requested)) {
            return refuse(SettingsStore::Opening::NotDeleted);
        }
        Connection c;
        OpenOutcome outcome = requested.empty() ? OpenOutcome::CannotOpen : connect(requested, c);
        if (outcome == OpenOutcome::NotUsable) {
            if (const auto aside = moveAside(requested)) {
                log("### settings: %s is not a usable store, moved to %s ###", requested.c_str(),
                    aside->c_str());
                opening = SettingsStore::Opening::SetAside;
                setAside = *aside;
                outcome = connect(requested, c);
            } else {
                log("### settings: %s is not a usable store and cannot be moved aside ###",
                    requested.c_str());
                outcome = OpenOutcome::CannotOpen;
            }
        }
        if (outcome == OpenOutcome::Busy) {
            // Still held by another program: what the file alone holds may be commits behind.
            log("### settings: %s is in use by another program ###", requested.c_str());
            return refuse(SettingsStore::Opening::InUse);
        }
        if (outcome != OpenOutcome::Opened) {
            log("### settings: cannot open %s, keeping the settings in memory ###", requested.c_str());
            opening = SettingsStore::Opening::NotWritable;
            if (!openMemory()) {
                return false;
            }
            std::error_code ec;
            if (!requested.empty() && std::filesystem::is_regular_file(requested, ec)) {
                copyReadOnly(requested);
            }
            return true;
        }
        connection = std::move(c);
        path = requested;
        // Checkpoints come when there is time for them, never by themselves inside a commit.
        sqlite3_wal_autocheckpoint(connection->db.get(), 0);
        sqlite3_wal_hook(connection->db.get(), &Impl::onLogWritten, this);
        return true;
    }
};

SettingsStore& SettingsStore::shared() {
    // The log is made first so it outlives the store, whose last flush at exit may log.
    (void)Log::history();
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {
    impl_->openMemory();
}

SettingsStore::~SettingsStore() {
    impl_->release();
}

bool SettingsStore::open(const std::string& path, OpenMode mode) {
    return impl_->open(path, mode);
}
SettingsStore::Opening SettingsStore::opening() const {
    return impl_->opening;
}
const std::string& SettingsStore::setAsidePath() const {
    return impl_->setAside;
}
void SettingsStore::close() {
    impl_->release();
    impl_->openMemory();
}
bool SettingsStore::isOpen() const {
    return impl_->connection.has_value();
}
const std::string& SettingsStore::path() const {
    return impl_->path;
}
bool SettingsStore::isSavingProgress() const {
    return impl_->isFile() && !impl_->flushFailing;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const auto v = impl_->read(key);
    if (!v) {
        return defaultValue;
    }
    if (const auto* b = std::get_if<bool>(&*v)) {
        return *b;
    }
    if (const auto* i = std::get_if<int>(&*v)) {
        return *i != 0;
    }
    const auto& text = std::get<std::string>(*v);
    if (text == "true" || text == "false") {
        return text == "true";
    }
    const auto n = numberIn(key, text);
    return n ? *n != 0 : defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const auto v = impl_->read(key);
    if (!v) {
        return defaultValue;
    }
    if (const auto* b = std::get_if<bool>(&*v)) {
        return *b ? 1 : 0;
    }
    if (const auto* i = std::get_if<int>(&*v)) {
        return *i;
    }
    return numberIn(key, std::get<std::string>(*v)).value_or(defaultValue);
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const auto v = impl_->read(key);
    if (!v) {
        return defaultValue;
    }
    if (const auto* b = std::get_if<bool>(&*v)) {
        return *b ? "true" : "false";
    }
    if (const auto* i = std::get_if<int>(&*v)) {
        return std::to_string(*i);
    }
    return std::get<std::string>(*v);
}

bool SettingsStore::hasKey(const std::string& key) {
    return impl_->read(key).has_value();
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    impl_->write(key, Value(value));
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    impl_->write(key, Value(value));
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->write(key, Value(value));
}
void SettingsStore::deleteValueForKey(const std::string& key) {
    impl_->write(key, std::nullopt);
}

void SettingsStore::flush() {
    if (impl_->openFrames > 0 || impl_->joiningNextFrame) {
        impl_->flushAsked = true;
        return;
    }
    impl_->commit();
}

void SettingsStore::beginFrame() {
    ++impl_->openFrames;
}

void SettingsStore::endFrame() {
    if (impl_->openFrames == 0) {
        return;
    }
    --impl_->openFrames;
    if (impl_->openFrames == 0 && (impl_->flushAsked || impl_->joiningNextFrame)) {
        impl_->commit();
    }
}

void SettingsStore::joinNextFrame() {
    impl_->joiningNextFrame = true;
}

bool SettingsStore::checkpointIfDue() {
    return impl_->openFrames == 0 && impl_->isFile() && impl_->logPages >= impl_->checkpointAt &&
           impl_->checkpointLog(SQLITE_CHECKPOINT_PASSIVE);
}

bool SettingsStore::checkpoint() {
    // Commits at once, inside a frame too: the copy taken next must hold every flushed value.
    impl_->commit();
    return !impl_->isFile() || impl_->checkpointLog(SQLITE_CHECKPOINT_TRUNCATE);
}

void SettingsStore::setFlushObserver(FlushObserver observer) {
    impl_->observer = std::move(observer);
}

}  // namespace qm
