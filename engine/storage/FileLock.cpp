#include "engine/storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <set>

namespace qm {
namespace {

// Files this process holds a lock on, for where flock() takes no lock at all (the browser build's
// file system): two locks on one file still conflict within the process there. Never destroyed: the
// process-wide settings store lets its lock go in the exit handlers, after a static set would be gone
// (a host that exits without closing the game).
std::set<std::string>& heldHere() {
    static auto* const paths = new std::set<std::string>;
    return *paths;
}

}  // namespace

FileLock::FileLock(const std::string& path) : path_(path) {
    if (heldHere().count(path) != 0) {
        state_ = State::HeldElsewhere;
        return;
    }
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        // A lock file already there in a folder that cannot be written still guards it.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) {
        return;
    }
    int rc = 0;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::Held;
        heldHere().insert(path);
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable;
    ::close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (state_ == State::Held) {
        heldHere().erase(path_);
        ::close(fd_);
    }
}

}  // namespace qm
