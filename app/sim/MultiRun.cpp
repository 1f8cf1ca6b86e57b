/*
 * Plays many seeds of the simulation as child processes and condenses their summaries into
 * percentiles. The options are read one at a time, then checked together, and the command line is
 * stripped of what differs from run to run. runMany builds one command for each set and seed,
 * waits for all of them, and reads the results back from disk. A run's files are found from its
 * set and seed alone, so starting, reading and plotting must all go through the same path
 * function.
 */
#include "app/sim/MultiRun.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>

#include "app/script/StrictNumber.h"
#include "app/sim/ChildProcesses.h"
#include "app/sim/RunSpread.h"
#include "app/sim/SpreadReport.h"
#include "app/sim/SummaryJson.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostRuns = 10000;

// One set of runs: the pack's tables, or a folder of tables.
struct RunSet {
    // The label in the printed spread, the JSON and the plot, not a path to read from.
    std::string name;
    // The folder handed to each child as --tables; when empty, no such option is added here.
    std::string tables;
    std::string folder;
    // Filled in seed order once all the children have ended; the plot takes its seeds from here.
    std::vector<SimulationSummary> summaries;
};

// A path without extension: seed 7 in "out-runs" gives "out-runs/seed-7", to which the callers add
// ".log", ".json" or ".csv".
std::string runPath(const RunSet& set, std::uint32_t seed) {
    return (fs::path(set.folder) / qm::format("seed-%u", seed)).string();
}

// User plus system time of the children already waited for, so it means something only after
// runAll has returned.
double cpuSecondsOfChildren() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool drawBands(const MultiRunPlan& plan, const std::vector<RunSet>& sets) {
    ChildCommand command{{"/usr/bin/python3", plan.bandScript, plan.out + ".png", plan.title}, "", {}};
    for (const RunSet& set : sets) {
        // Each --set is followed by its name and then the CSV of every run in that set.
        command.arguments.insert(command.arguments.end(), {"--set", set.name});
        for (const SimulationSummary& summary : set.summaries) {
            command.arguments.push_back(runPath(set, summary.run.seed) + ".csv");
        }
    }
    std::string output;
    if (runCapturing(command, output) != 0) {
        std::fprintf(stderr, "quillmarsh simulate: the band plot was not drawn (python3 %s)\n",
                     plan.bandScript.c_str());
        return false;
    }
    std::printf("plot: %s.png\n", plan.out.c_str());
    return true;
}

}  // namespace

bool MultiRunOptions::takes(const std::string& option) {
    return option == "--runs" || option == "--jobs" || option == "--tables" || option == "--compare";
}

std::string MultiRunOptions::parse(const std::string& option, const std::string& value) {
    if (option == "--runs" || option == "--jobs") {
        // The upper bound also keeps the narrowing to int below from losing anything.
        const auto count = parseWholeNumber(value, 1, kMostRuns);
        if (!count) {
            return qm::format("%s takes a whole number from 1 to %d, not \"%s\"", option.c_str(), kMostRuns,
                              value.c_str());
        }
        (option == "--runs" ? runs : jobs) = static_cast<int>(*count);
    } else {
        std::string& folder = option == "--tables" ? tables : compare;
        if (value.empty()) {
            return option + " needs a folder of tables";
        }
        folder = value;
    }
    return "";
}

std::string MultiRunOptions::conflicts(bool profileGiven, std::uint32_t firstSeed) const {
    // Subtracts instead of adding, because the sum would wrap around. With 3 runs the last first
    // seed allowed is 4294967293, which plays up to 4294967295; 4294967294 is refused. The test
    // for more than one run keeps runs - 1 from going negative when --runs was not given.
    if (runs > 1 &&
        firstSeed > std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(runs - 1)) {
        return qm::format("--runs %d from --seed %u goes past the last seed, %u", runs, firstSeed,
                          std::numeric_limits<std::uint32_t>::max());
    }
    if (!compare.empty() && !tables.empty()) {
        return "--compare plays the pack's tables against the given ones: give no --tables with it";
    }
    if (many() && profileGiven) {
        return "--runs and --compare play fresh profiles: give no --profile with them";
    }
    // 0 means --jobs was not given, since parse accepts nothing below 1.
    if (jobs > 0 && !many()) {
        return "--jobs needs --runs or --compare";
    }
    return "";
}

// Turns "simulate --runs 5 --days 2 --no-plot" into "simulate --days 2". Arguments in none of the
// lists are kept, argv[0] among them. A new option that takes a value belongs in one of the two
// lists with values.
std::vector<std::string> argumentsForEachRun(int argc, char** argv) {
    // The options each run sets for itself, and whether they take a value.
    const std::set<std::string> droppedWithValue = {"--runs", "--jobs", "--compare",
                                                    "--seed", "--out",  "--plot-script"};
    const std::set<std::string> droppedAlone = {"--no-plot"};
    const std::set<std::string> keptWithValue = {"--hours",  "--days",   "--policy", "--every",
                                                 "--visits", "--start",  "--tz",     "--profile",
                                                 "--script", "--assets", "--tables"};
    std::vector<std::string> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string argument = argv[i];
        if (droppedWithValue.contains(argument)) {
            // Steps over the value as well, which would otherwise be kept as a stray argument.
            ++i;
        } else if (!droppedAlone.contains(argument)) {
            kept.push_back(argument);
            // Copies the value unexamined, so one that happens to read like a dropped option stays
            // with its option.
            if (keptWithValue.contains(argument) && i + 1 < argc) {
                kept.emplace_back(argv[++i]);
            }
        }
    }
    return kept;
}

int runMany(const MultiRunPlan& plan) {
    const MultiRunOptions& options = plan.options;
    // A comparison without --runs leaves the count at 0 and still plays one seed for each set.
    const int runs = std::max(options.runs, 1);
    std::vector<RunSet> sets;
    const fs::path folder = plan.out + "-runs";
    if (options.compare.empty()) {
        // The folder serves only as the label here: --tables is among the kept arguments, so
        // filling in the second field would pass it twice.
        sets.push_back({options.tables.empty() ? "pack" : options.tables, "", folder.string(), {}});
    } else {
        sets.push_back({"pack", "", (folder / "pack").string(), {}});
        // Both sets play the same seeds, in separate folders so that their files do not overwrite
        // each other.
        sets.push_back({options.compare, options.compare, (folder / "compared").string(), {}});
    }
    std::vector<ChildCommand> commands;
    for (const RunSet& set : sets) {
        std::error_code error;
        fs::create_directories(set.folder, error);
        if (error) {
            std::fprintf(stderr, "quillmarsh simulate: cannot make %s: %s\n", set.folder.c_str(),
                         error.message().c_str());
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            const std::uint32_t seed = plan.firstSeed + static_cast<std::uint32_t>(run);
            ChildCommand command{{ownExecutable()}, runPath(set, seed) + ".log", {}};
            command.arguments.insert(command.arguments.end(), plan.arguments.begin(), plan.arguments.end());
            // The seed and output differ for each child, and --no-plot leaves the drawing to the
            // parent, once for all runs.
            command.arguments.insert(command.arguments.end(), {"--seed", qm::format("%u", seed), "--out",
                                                               runPath(set, seed), "--no-plot"});
            if (!set.tables.empty()) {
                command.arguments.insert(command.arguments.end(), {"--tables", set.tables});
            }
            commands.push_back(std::move(command));
        }
    }
    // No more jobs than commands, so the speed line below does not report idle ones.
    const int jobs = std::min(jobsAtATime(options.jobs), static_cast<int>(commands.size()));
    const auto started = std::chrono::steady_clock::now();
    const std::vector<int> statuses = runAll(commands, jobs);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Statuses come in the order of the commands, so the same index finds the log. One failure
    // ends everything before any percentile is made from an incomplete set.
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] != 0) {
            std::fprintf(stderr, "quillmarsh simulate: a run failed (exit status %d); its output is in %s\n",
                         statuses[i], commands[i].logPath.c_str());
            return 1;
        }
    }
    nlohmann::json report = nlohmann::json::array();
    for (RunSet& set : sets) {
        for (int run = 0; run < runs; ++run) {
            std::string error;
            auto summary = readSummaryFile(
                runPath(set, plan.firstSeed + static_cast<std::uint32_t>(run)) + ".json", error);
            if (!summary) {
                std::fprintf(stderr, "quillmarsh simulate: %s\n", error.c_str());
                return 1;
            }
            set.summaries.push_back(std::move(*summary));
        }
        const RunSpread spread = spreadOf(set.summaries);
        printSpread(stdout, plan.title + (sets.size() > 1 ? ", tables: " + set.name : ""), spread);
        // The first run's options stand for the whole set; the seed is removed because it is what
        // differs between runs.
        nlohmann::json shared = summaryToJson(set.summaries.front()).at("options");
        shared.erase("seed");
        report.push_back({{"tables", set.name}, {"options", shared}, {"spread", spreadToJson(spread)}});
    }
    // Game time over both sets: comparing 50 seeds of 3600 s makes 100 commands and 360000 s.
    const double played = plan.gameSeconds * static_cast<double>(commands.size());
    // The floor of a millisecond on the CPU time keeps the last division from dividing by zero.
    std::printf(
        "speed: %zu runs of %s game time in %.1f s on %d jobs: %.0f game seconds a second on all of "
        "them, %.0f per core (CPU time)\n",
        commands.size(), qm::format("%.0f s", plan.gameSeconds).c_str(), wall, jobs, played / wall,
        played / std::max(cpuSecondsOfChildren(), 1e-3));
    // A single set is written as a bare object, a comparison as an array of two.
    if (!writeJsonFile(plan.out + ".json", sets.size() > 1 ? report : report.front())) {
        std::fprintf(stderr, "quillmarsh simulate: cannot write %s.json\n", plan.out.c_str());
        return 1;
    }
    // A plot that fails makes the status 1, but the JSON is already written by then.
    return plan.plot && !drawBands(plan, sets) ? 1 : 0;
}
