/*
 * Starts child programs and collects their exit statuses, either many side by side with runAll or
 * one with its output captured by runCapturing. Both go through start, which sets up the
 * arguments, environment and redirections for posix_spawn. A child that cannot start, or that a
 * signal ends, is reported as -1.
 */
#include "app/sim/ChildProcesses.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// The pointers lead into the strings of words, so that vector must outlive the result and stay
// unchanged. The closing null marks the end of the list for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    for (std::string& word : words) {
        result.push_back(word.data());
    }
    result.push_back(nullptr);
    return result;
}

// Starts the command with its standard output and error on `outFd` (-1: inherited); 0 when it cannot start.
pid_t start(const ChildCommand& command, int outFd) {
    std::vector<std::string> arguments = command.arguments;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.insert(environment.end(), command.environment.begin(), command.environment.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!command.logPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // File actions run in the order added: standard output must already be the log when
        // standard error is made a copy of it.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
    }
    pid_t child = 0;
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    // A bare program name is looked up on the PATH.
    const auto spawn =
        !arguments.empty() && arguments[0].find('/') == std::string::npos ? posix_spawnp : posix_spawn;
    const int failed = arguments.empty()
                           ? ENOENT
                           : spawn(&child, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? 0 : child;
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string ownExecutable() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "/proc/self/exe" : path.string();
}

int jobsAtATime(int asked) {
    // hardware_concurrency may return 0 when the count is unknown; the max turns that into one
    // job.
    return asked > 0 ? asked : static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// The statuses stand in the order of the commands, whichever child ends first. parallel has to be
// at least 1, as jobsAtATime returns.
std::vector<int> runAll(const std::vector<ChildCommand>& commands, int parallel) {
    std::vector<int> statuses(commands.size(), -1);
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    while (next < commands.size() || !running.empty()) {
        while (next < commands.size() && static_cast<int>(running.size()) < parallel) {
            if (const pid_t child = start(commands[next], -1); child > 0) {
                running.emplace(child, next);
            }
            ++next;
        }
        // Reached when none of the last commands could start: there is no child to wait for, and
        // their statuses keep the -1 set at the beginning.
        if (running.empty()) {
            continue;
        }
        int status = 0;
        // Waits for whichever child ends first, so its place is filled at once on the next round.
        // An interrupted wait is simply tried again.
        const pid_t done = waitpid(-1, &status, 0);
        if (const auto found = running.find(done); found != running.end()) {
            statuses[found->second] = exitStatus(status);
            running.erase(found);
        } else if (done < 0 && errno != EINTR) {
            break;
        }
    }
    return statuses;
}

int runCapturing(const ChildCommand& command, std::string& output) {
    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies dup2 makes for
    // its output and error stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t child = start(command, pipeFds[1]);
    // The parent's writing end must be closed, or read would never report the end. If the child
    // did not start, this makes the loop below end at once.
    close(pipeFds[1]);
    char buffer[4096];
    // Reads to the end before waiting: a child that fills the pipe would block, and a wait placed
    // first would never return. The text is appended to what output already holds.
    for (ssize_t got = 0; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) {
            output.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child ? exitStatus(status) : -1;
}
