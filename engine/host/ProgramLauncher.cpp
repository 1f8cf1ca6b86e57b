/*
 * Starts child processes and keeps their ids until waitpid has collected them, so ended ones do
 * not linger as zombies. An Emscripten build gets methods that start nothing.
 */
#include "engine/host/ProgramLauncher.h"

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__

// A page cannot start programs: nothing is launched, and the caller hears so.
namespace qm {

ProgramLauncher::~ProgramLauncher() = default;

bool ProgramLauncher::launch(const std::string& program, const std::vector<std::string>& /*arguments*/) {
    log("### desktop host: cannot start %s in the browser ###", program.c_str());
    return false;
}

void ProgramLauncher::waitForAll() {}

void ProgramLauncher::reapFinished() {}

}  // namespace qm

#else

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace qm {

ProgramLauncher::~ProgramLauncher() {
    // Does not block: programs still running outlive the launcher.
    reapFinished();
}

bool ProgramLauncher::launch(const std::string& program, const std::vector<std::string>& arguments) {
    reapFinished();
    if (program.empty()) {
        return false;
    }
    // Owns the writable text that argv points into, so it must not change or go before the spawn.
    // The program's own name comes first, as argv[0].
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp returns the error number itself, hence strerror(status) rather than errno.
    const int status = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (status != 0) {
        log("### desktop host: cannot start %s: %s ###", program.c_str(), std::strerror(status));
        return false;
    }
    running_.push_back(child);
    return true;
}

void ProgramLauncher::waitForAll() {
    for (const pid_t child : running_) {
        int status = 0;
        // Retries only when a signal interrupts the wait; any other error gives up on this child.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    running_.clear();
}

void ProgramLauncher::reapFinished() {
    std::erase_if(running_, [](pid_t child) {
        int status = 0;
        // 0 means still running. The child's id (ended) or -1 (cannot be waited for) drops the
        // entry.
        return waitpid(child, &status, WNOHANG) != 0;
    });
}

}  // namespace qm

#endif
