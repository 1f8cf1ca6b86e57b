#pragma once

#include <string>
#include <vector>

// Other processes started by argument vector (never through a shell), with this process's
// environment and any given extra variables ("NAME=value").
struct ChildCommand {
    std::vector<std::string> arguments;
    // Where its standard output and error go; empty keeps this process's.
    std::string logPath;
    std::vector<std::string> environment;
};

// The path of the running executable, for starting it again.
std::string ownExecutable();

// The jobs to run at a time: `asked`, or one for every core when it is 0.
int jobsAtATime(int asked);

// Runs the commands, at most `parallel` at a time, and waits for all of them; each one's exit status
// in order, -1 when it could not start or did not exit.
std::vector<int> runAll(const std::vector<ChildCommand>& commands, int parallel);

// Runs one command and waits; its exit status (-1 as above) with its standard output and error in
// `output`.
int runCapturing(const ChildCommand& command, std::string& output);
