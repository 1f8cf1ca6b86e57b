/*
 * Holds the reminders in a map that mirrors a JSON file. The constructor fills the map from the
 * file; schedule and cancel change the map first and then write all of it back. A failed write
 * leaves the map as it is, so the next change tries to write every reminder again.
 */
#include "game/platform/desktop/DesktopReminderBook.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/base/Log.h"
#include "game/platform/desktop/HostFile.h"

namespace qm {
namespace {

// A missing field, or one that is not a string, reads as "", so the rest of its entry still loads.
std::string textField(const nlohmann::json& entry, const char* name) {
    const auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

DesktopReminderBook::DesktopReminderBook(std::string path) : path_(std::move(path)) {
    load();
}

void DesktopReminderBook::schedule(const std::string& id, Reminder reminder) {
    reminders_[id] = std::move(reminder);
    save();
}

void DesktopReminderBook::cancel(const std::string& id) {
    // An unknown id changes nothing, so the file is not rewritten.
    if (reminders_.erase(id) > 0) {
        save();
    }
}

void DesktopReminderBook::load() {
    const std::optional<std::string> text = HostFile(path_).read();
    if (!text) {
        return;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and
    // fails the same test as a top-level array.
    const nlohmann::json book = nlohmann::json::parse(*text, nullptr, false);
    if (!book.is_object()) {
        log("### desktop host: the reminders in %s cannot be read; starting with none ###", path_.c_str());
        return;
    }
    for (const auto& [id, entry] : book.items()) {
        if (entry.is_object()) {
            reminders_[id] = {textField(entry, "title"), textField(entry, "text"), textField(entry, "time")};
        }
    }
}

void DesktopReminderBook::save() const {
    if (path_.empty()) {
        return;
    }
    nlohmann::json book = nlohmann::json::object();
    for (const auto& [id, reminder] : reminders_) {
        book[id] = {{"title", reminder.title}, {"text", reminder.text}, {"time", reminder.time}};
    }
    // The replace handler writes U+FFFD for invalid UTF-8, where the default one would throw out
    // of dump.
    if (!HostFile(path_).replace(book.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n')) {
        log("### desktop host: cannot write the reminders to %s ###", path_.c_str());
    }
}

}  // namespace qm
