#pragma once

#include <string>

namespace qm {

// An exclusive advisory lock on a file of its own, taken at once or not at all (it never waits).
// The file is made when missing and never removed: removing it while another opener waits on it
// would let two owners hold two different files. The lock goes with the process however it ends,
// and programs the process starts do not inherit it. Two locks on one file conflict within one
// process too.
class FileLock {
public:
    enum class State {
        Held,
        // Another lock on the file is held, in this process or another.
        HeldElsewhere,
        // The file can be neither made nor opened (a folder that cannot be written, say).
        Unavailable,
    };

    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }

private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace qm
