#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace qm {

// The key-value settings store on SQLite. Values are typed bool, int or string; a key never written
// reads as false, 0 or "". Sets are visible to reads at once; flush() makes every set since the last
// flush durable in one transaction. A file that is not a database is renamed aside (kept for
// recovery), the rename is logged, and a fresh store is started.
class SettingsStore {
public:
    static SettingsStore& shared();

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store at path; ":memory:" gives a store that lives with the process.
    // Closes the previous store first, flushing it. Returns false only when no store could be made.
    bool open(const std::string& path);
    // Flushes and closes. Reads after close see nothing; sets are kept until the next open.
    void close();
    bool isOpen() const;
    const std::string& path() const;

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    bool hasKey(const std::string& key);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm
