#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qm {

// Starts programs of the desktop with their arguments, never through a shell: each argument reaches
// the program as one word, whatever it holds. The program is looked up on PATH unless it names a
// path. Programs run on their own; finished ones are reaped at the next launch and when the
// launcher goes.
class ProgramLauncher {
public:
    ProgramLauncher() = default;
    ~ProgramLauncher();
    ProgramLauncher(const ProgramLauncher&) = delete;
    ProgramLauncher& operator=(const ProgramLauncher&) = delete;

    // False, with a log line, when the program cannot be started (missing, not executable).
    bool launch(const std::string& program, const std::vector<std::string>& arguments);
    // Waits until every program launched has ended.
    void waitForAll();

private:
    void reapFinished();

    std::vector<pid_t> running_;
};

}  // namespace qm
