#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace qm {

// The key-value settings store on SQLite. Values are typed bool, int or string; a key never written
// reads as the default given (false, 0 or "" unless the caller says otherwise). Sets are visible to
// reads at once; flush() makes every set since the last flush durable in one transaction. Within a
// frame (between beginFrame() and endFrame()) flushes only ask for that transaction, and the frame's
// end runs it once, so a frame costs at most one commit however many flushes it makes.
//
// Durability: a value flushed is in the store's log by the end of the frame that flushed it (by the
// end of the next frame when input handled between frames flushed it, at once outside frames), so
// it survives the process being killed at any moment after that. The log is not
// synced to the disk on every commit: a crash of the whole system or a power cut may lose the last
// commits before the next checkpoint, but never the store's integrity.
//
// Reading a key with another type than it was stored with converts it: bools read as 0/1 and
// "true"/"false", ints as their decimal text, and text with a leading decimal number as that number
// (saturating at the int range). Text holding no number reads as the default, with a log line.
//
// A file that is not a usable store is renamed aside to "<path>.corrupt-<epoch seconds>" (kept for
// recovery), the rename is logged, and a fresh store is started at the path. A path that cannot be
// opened at all (missing folder, no permission) gives an in-memory store and a log line; when a
// store file is there all the same (a folder or file that cannot be written), its values, with the
// commits its log holds, are copied into the in-memory store, so they are read but changes are not
// saved (the log is read from a copy in the temporary folder, removed after). A store that failed
// to make even an in-memory database reads the defaults and drops sets.
//
// An open store owns its file, by a lock on "<path>.lock" beside it: another store, in this process
// or another, that opens the file while it is owned is refused at once and reads nothing of it
// (never a stale copy). The lock goes when the store is closed or its process ends.
//
// The log is checkpointed into the store file only when there is time for it: between frames once
// it has grown (checkpointIfDue()), at checkpoint() and when closing; never inside a frame's commit,
// unless nothing has given it time for so long that the log would grow without bound.
class SettingsStore {
public:
    using Value = std::variant<bool, int, std::string>;
    // Sets (a value) and deletes (none) by key.
    using Changes = std::map<std::string, std::optional<Value>>;
    enum class FlushStage {
        // The flush is about to write these changes in one transaction.
        Writing,
        // The transaction is committed: the changes survive the process.
        Durable,
    };
    // Told about every flush of a file or memory store that has changes to write.
    using FlushObserver = std::function<void(FlushStage, const Changes&)>;
    enum class OpenMode {
        Keep,
        // Deletes the store's files once the store owns them, so a new profile starts.
        Fresh,
    };
    // What the last open() found.
    enum class Opening {
        // The file is open (or the in-memory store that was asked for).
        Opened,
        // The file was not a usable store: it was moved to setAsidePath() and a fresh one started.
        SetAside,
        // Another store owns the file: nothing was read, changed or deleted; open() returned false.
        InUse,
        // The file could not be opened for writing: the store is in memory (see above).
        NotWritable,
        // A fresh open could not delete the old files; open() returned false.
        NotDeleted,
    };

    // The process store. It is an in-memory store until open() is called on it.
    static SettingsStore& shared();

    // Starts as an in-memory store.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store at path; ":memory:" gives a store that lives with the process.
    // Closes the previous store first, flushing it; opening the path it has keeps the file owned
    // throughout. Returns false when the file is in use, when a fresh open could not delete it, or
    // when no store could be made; the store is then an in-memory one.
    bool open(const std::string& path, OpenMode mode = OpenMode::Keep);
    Opening opening() const;
    // Where the last open() moved an unusable file, or "".
    const std::string& setAsidePath() const;
    // Flushes and closes the file; the store goes on as a fresh in-memory store, so reads give the
    // defaults and sets are kept only until the next open.
    void close();
    // False only when not even an in-memory store could be made.
    bool isOpen() const;
    // The file of the store, or ":memory:" for an in-memory one (also after a fallback).
    const std::string& path() const;
    // True while the store is file-backed and its last flush (if any) succeeded. A flush that fails
    // keeps its changes for the next one, so this turns true again once one gets them written.
    bool isSavingProgress() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes every pending set and delete in one transaction; within a frame, at the frame's end.
    // When the transaction fails it is rolled back, logged, and the pending changes are kept for the
    // next flush.
    void flush();
    // A frame's start and end (the director's main loop): the end commits what the frame flushed.
    void beginFrame();
    void endFrame();
    // Input handled between frames: what its handlers flush is committed with the next frame (or
    // by whatever commits first: a checkpoint, a close), so such a frame still costs one commit.
    void joinNextFrame();
    // Time between frames: checkpoints the log once it has grown past a bound. Runners call it
    // while they wait for the next frame. True when it checkpointed.
    bool checkpointIfDue();
    // Commits what is pending (even inside a frame), then moves the journal's committed pages into the store
    // file, so the file alone holds every flushed value (for copying it elsewhere). False when a file store
    // could not do it.
    bool checkpoint();
    // Replaces the observer of flushes (none: empty). A process that must show what survives a
    // crash reports the stages, since a flush that failed leaves Writing without Durable.
    void setFlushObserver(FlushObserver observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
