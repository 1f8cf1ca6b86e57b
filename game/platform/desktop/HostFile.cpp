/*
 * Reads, replaces and appends to one file with POSIX calls. Reading and appending go through
 * openRegular, which checks the descriptor it opened, not the path, so the file tested is the file
 * used, and has setAside rename anything unsuitable. Replacing never opens the path: it renames a
 * finished temporary file over it. An empty path is refused by all three.
 */
#include "game/platform/desktop/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace qm {
namespace {

constexpr mode_t kFileMode = 0644;

// Closes the descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A failed open leaves a negative number here, which is not closed.
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A write may take only part of the text, so the written part is dropped from the front and the
// rest is tried again. An interrupted call is repeated; on another error the result is false,
// though some of the text may already be in the file.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Links are not followed, so a dangling link counts as present and setAside does not pick its
// name, which the rename would overwrite.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

int HostFile::openRegular(int flags) const {
    flags |= O_NONBLOCK | O_CLOEXEC;
    int fd = open(path_.c_str(), flags, kFileMode);
    if (fd < 0 && errno == ENXIO) {
        // A FIFO opened for writing with no one reading it.
        setAside("is not a regular file");
        // Together with O_CREAT, O_EXCL makes this open fail if something has appeared at the path
        // again.
        fd = open(path_.c_str(), flags | O_EXCL, kFileMode);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        return fd;
    }
    close(fd);
    setAside("is not a regular file");
    // A reader gets -1, as nothing is left to read; a writer gets a new, empty file.
    return (flags & O_CREAT) != 0 ? open(path_.c_str(), flags | O_EXCL, kFileMode) : -1;
}

// At second 1700000000 the name ends in ".aside-1700000000"; if that is taken, ".1" is added, then
// ".2", so earlier files set aside are kept.
void HostFile::setAside(const char* why) const {
    const std::string stem = path_ + ".aside-" + std::to_string(Clock::shared().now());
    std::string target = stem;
    for (int n = 1; exists(target); ++n) {
        target = stem + "." + std::to_string(n);
    }
    if (std::rename(path_.c_str(), target.c_str()) == 0) {
        log("### desktop host: %s %s, set aside as %s ###", path_.c_str(), why, target.c_str());
    } else {
        log("### desktop host: %s %s and cannot be set aside ###", path_.c_str(), why);
    }
}

std::optional<std::string> HostFile::read() const {
    if (path_.empty() || !exists(path_)) {
        return std::nullopt;
    }
    const Descriptor file(openRegular(O_RDONLY));
    if (file.get() < 0) {
        return std::nullopt;
    }
    // One byte past the bound tells a file too large, however large it is.
    std::string text(kMostBytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(file.get(), text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    // A file of exactly 1048576 bytes passes; the last byte of the buffer is filled only when
    // there is more.
    if (size > kMostBytes) {
        setAside("is larger than 1 MiB");
        return std::nullopt;
    }
    text.resize(size);
    return text;
}

bool HostFile::replace(std::string_view text) const {
    if (path_.empty()) {
        return false;
    }
    // Whatever a temporary file of an earlier run left is the host's own to remove.
    const std::string temporary = path_ + ".tmp";
    std::remove(temporary.c_str());
    {
        // The inner scope closes this file before the rename. The path itself is not touched until
        // then, so a failed open or write leaves the old content in place.
        const Descriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode));
        if (file.get() < 0 || !writeAll(file.get(), text)) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool HostFile::append(std::string_view text) const {
    if (path_.empty()) {
        return false;
    }
    const Descriptor file(openRegular(O_WRONLY | O_APPEND | O_CREAT));
    return file.get() >= 0 && writeAll(file.get(), text);
}

}  // namespace qm
