/*
 * Hands a sweep to Slurm through its command line tools, run as child processes whose output is
 * captured. One function probes whether the commands exist and the controller answers; the other
 * writes a small batch script into the sweep folder and submits it as an array with one task per
 * job. The script is the same for every sweep, and what differs travels in environment variables.
 * Both report trouble as text taken from the tools' own output.
 */
#include "app/sim/SlurmRunner.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/ChildProcesses.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace {

// Looks through the PATH folders in order without starting anything. An unset PATH counts as an
// empty one, and empty entries between colons are skipped, so the current folder is not searched
// through them.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The batch script names nothing of the sweep: the executable and the folder come in the
// environment, quoted where the shell expands them, so no path is ever read as shell code.
constexpr const char* kBatchScript =
    "#!/bin/sh\n"
    "# A task of a quillmarsh sweep: runs the job of its array index.\n"
    "exec \"$QM_SWEEP_EXECUTABLE\" simulate sweep-job \"$QM_SWEEP_FOLDER\"\n";

// Without a newline, find returns npos and substr takes the whole text.
std::string firstLine(const std::string& text) {
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no output" : line;
}

// The last line says what finally went wrong.
std::string lastLine(std::string text) {
    // Trailing newlines go first, otherwise the last line would be the empty one after them:
    // "a\nb\n\n" gives "b".
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    const std::size_t start = text.rfind('\n');
    return text.empty() ? "no output" : text.substr(start == std::string::npos ? 0 : start + 1);
}

}  // namespace

std::string SlurmRunner::problem() {
    for (const char* program : {"sbatch", "scontrol"}) {
        if (!onPath(program)) {
            return std::string("Slurm is not installed: ") + program +
                   " is not on the PATH (Debian's slurm-wlm provides it)";
        }
    }
    std::string output;
    const int status = runCapturing({{"scontrol", "ping"}, "", {}}, output);
    // Both signs are required: a zero exit status and the words "is UP" in the output.
    if (status != 0 || output.find("is UP") == std::string::npos) {
        return "Slurm is not running: scontrol ping says \"" + lastLine(output) + "\"";
    }
    return "";
}

// Array indices start at 0, so a count of 3 becomes 0-2. The count must be at least 1, as 0 would
// give the malformed range 0--1.
bool SlurmRunner::submit(const std::string& sweepFolder, int count, bool wait, std::string& jobId,
                         std::string& error) {
    // Absolute, because the path is used by tasks that start elsewhere, as the working folder, the
    // log folder and the sweep folder in their environment.
    const fs::path folder = fs::absolute(sweepFolder);
    const fs::path script = folder / "sweep.sbatch";
    // The stream is a temporary that closes at the end of this statement, so the script is flushed
    // to disk before sbatch reads it.
    std::ofstream(script, std::ios::binary | std::ios::trunc) << kBatchScript;
    // With --parsable, sbatch prints the job id without the sentence around it. Slurm replaces %a
    // with the task's array index, so each task writes its own log.
    ChildCommand sbatch{
        {"sbatch", "--parsable", "--job-name=quillmarsh-sweep", qm::format("--array=0-%d", count - 1),
         "--output=" + (folder / "slurm-%a.log").string(), "--chdir=" + folder.string()},
        "",
        {"QM_SWEEP_EXECUTABLE=" + ownExecutable(), "QM_SWEEP_FOLDER=" + folder.string()}};
    if (wait) {
        // Options must come before the script's path, since sbatch passes whatever follows the
        // path to the script as its arguments.
        sbatch.arguments.emplace_back("--wait");
    }
    sbatch.arguments.push_back(script.string());
    std::string output;
    const int status = runCapturing(sbatch, output);
    jobId = firstLine(output);
    if (status != 0) {
        error = wait && !output.empty()
                    ? "the job array " + jobId + " ended with a failed task (see " +
                          (folder / "slurm-*.log").string() + ")"
                    : qm::format("sbatch failed (exit status %d): ", status) + lastLine(output);
        return false;
    }
    return true;
}
