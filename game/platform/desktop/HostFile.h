#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

// A file the desktop host keeps in the player's data folder (the reminders, the analytics). It is
// opened without waiting (a FIFO would block an open or a read until someone wrote) and used only
// when it is a regular file, and read only when it holds at most kMostBytes; anything else found
// at its path (a FIFO, a device, a folder, a file too large to read) is logged and set aside,
// renamed to "<path>.aside-<epoch seconds>" unchanged, and the host starts the file anew.
class HostFile {
public:
    static constexpr std::size_t kMostBytes = std::size_t{1} << 20;

    explicit HostFile(std::string path) : path_(std::move(path)) {}

    // The whole file; nullopt when there is none, or when what was there was set aside.
    std::optional<std::string> read() const;
    // Writes the text in place of the file, through a temporary file renamed over it.
    bool replace(std::string_view text) const;
    // Adds the text at the end of the file, made when missing.
    bool append(std::string_view text) const;

    const std::string& path() const { return path_; }

private:
    // The open regular file, -1 when there is none; anything else there is set aside (and, when
    // flags create the file, a new one made in its place).
    int openRegular(int flags) const;
    void setAside(const char* why) const;

    std::string path_;
};

}  // namespace qm
