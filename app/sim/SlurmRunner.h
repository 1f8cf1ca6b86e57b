#pragma once

#include <string>

// Runs a sweep's jobs on a Slurm cluster as one job array: task i runs job i with
// `quillmarsh simulate sweep-job DIR`, which takes i from SLURM_ARRAY_TASK_ID. The folder must be
// one every node sees.
class SlurmRunner {
public:
    // "" when Slurm's commands are installed and its controller answers; else the one line saying
    // what is wrong.
    static std::string problem();

    // Submits `count` tasks; with `wait`, returns once they have all ended. False with `error` when
    // sbatch refused or a task failed; `jobId` is the array's job id.
    static bool submit(const std::string& sweepFolder, int count, bool wait, std::string& jobId,
                       std::string& error);
};
