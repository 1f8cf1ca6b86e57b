#pragma once

#include <map>
#include <string>

namespace qm {

// The local reminders scheduled on the desktop, by id, kept in a JSON file so they outlive the
// process: {"0":{"title":"...","text":"...","time":"1709640000"}}. Every change rewrites the file
// whole (through a temporary file renamed over it). The file is a HostFile: what is not a regular
// file of at most HostFile::kMostBytes is set aside and starts an empty book, as a file that cannot
// be read as such does (with a log line); one that cannot be written keeps the book in memory, with
// a log line.
class DesktopReminderBook {
public:
    struct Reminder {
        std::string title;
        std::string text;
        // When it fires, in seconds since the epoch as decimal text.
        std::string time;
        bool operator==(const Reminder&) const = default;
    };

    // An empty path keeps the book in memory only.
    explicit DesktopReminderBook(std::string path);

    // Replaces a reminder of the same id.
    void schedule(const std::string& id, Reminder reminder);
    void cancel(const std::string& id);
    const std::map<std::string, Reminder>& reminders() const { return reminders_; }

private:
    void load();
    void save() const;

    std::string path_;
    std::map<std::string, Reminder> reminders_;
};

}  // namespace qm
