/*
 * Runs a function in a forked child and brings its text back through a pipe, together with the
 * exit status. The child drops its file capabilities before the body runs, then writes the report
 * and exits. Under Emscripten both functions are stubs.
 */
#include "tests/support/ChildProcess.h"

#ifndef __EMSCRIPTEN__

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace qm::test {

void giveUpFileOverride() {
    constexpr std::array<int, 3> kOverrides = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
    for (const int cap : kOverrides) {
        // The bounding set limits what a later exec can grant, so a program started by root does
        // not regain these capabilities.
        prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> data{};
    if (syscall(SYS_capget, &header, data.data()) != 0) {
        return;
    }
    for (const int cap : kOverrides) {
        __user_cap_data_struct& set = data[static_cast<std::size_t>(CAP_TO_INDEX(cap))];
        set.effective &= ~CAP_TO_MASK(cap);
        set.permitted &= ~CAP_TO_MASK(cap);
        set.inheritable &= ~CAP_TO_MASK(cap);
    }
    syscall(SYS_capset, &header, data.data());
}

ChildOutcome runInChild(const std::function<std::string()>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (pipe(fds) != 0) {
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        giveUpFileOverride();
        const std::string report = body();
        std::size_t written = 0;
        // write may take only part of the report, so the loop continues from what was written.
        while (written < report.size()) {
            const ssize_t n = write(fds[1], report.data() + written, report.size() - written);
            if (n <= 0) {
                _exit(3);
            }
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // read sees the end of the pipe only once every write end is closed, the parent's own
    // included.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return outcome;
    }
    char buffer[4096];
    ssize_t n = 0;
    // Reading comes before waitpid: a child whose report overfills the pipe blocks until somebody
    // reads.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        outcome.report.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace qm::test

#else

namespace qm::test {

// Nothing calls these here: the cases that would are skipped (QM_SKIP_WITHOUT_PROCESSES).
void giveUpFileOverride() {}

ChildOutcome runInChild(const std::function<std::string()>& /*body*/) {
    return {};
}

}  // namespace qm::test

#endif
