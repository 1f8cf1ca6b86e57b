#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace qm {

// The key-value settings store on SQLite. Values are typed bool, int or string; a key never written
// reads as the default given (false, 0 or "" unless the caller says otherwise). Sets are visible to
// reads at once; flush() makes every set since the last flush durable in one transaction.
//
// Reading a key with another type than it was stored with converts it: bools read as 0/1 and
// "true"/"false", ints as their decimal text, and text with a leading decimal number as that number
// (saturating at the int range). Text holding no number reads as the default, with a log line.
//
// A file that is not a usable store is renamed aside to "<path>.corrupt-<epoch seconds>" (kept for
// recovery), the rename is logged, and a fresh store is started at the path. A path that cannot be
// opened at all (missing folder, no permission, locked) gives an in-memory store and a log line. A
// store that failed to make even an in-memory database reads the defaults and drops sets.
class SettingsStore {
public:
    // The process store. It is an in-memory store until open() is called on it.
    static SettingsStore& shared();

    // Starts as an in-memory store.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store at path; ":memory:" gives a store that lives with the process.
    // Closes the previous store first, flushing it. Returns false only when no store could be made.
    bool open(const std::string& path);
    // Flushes and closes the file; the store goes on as a fresh in-memory store, so reads give the
    // defaults and sets are kept only until the next open.
    void close();
    // False only when not even an in-memory store could be made.
    bool isOpen() const;
    // The file of the store, or ":memory:" for an in-memory one (also after a fallback).
    const std::string& path() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes every pending set and delete in one transaction. When the transaction fails it is rolled
    // back, logged, and the pending changes are kept for the next flush.
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
