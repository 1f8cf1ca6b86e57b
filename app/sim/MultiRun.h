#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The options of `simulate` that play many runs: --runs N seeds from --seed on, --jobs at a time,
// --tables another set of tables, --compare the pack's tables against another set.
struct MultiRunOptions {
    int runs = 0;
    int jobs = 0;
    std::string tables;
    std::string compare;

    // Whether `option` is one of these.
    static bool takes(const std::string& option);
    // Reads an option's value; "" when it is sound, else the one line saying why not.
    std::string parse(const std::string& option, const std::string& value);
    // More than one run, or the two sets of a comparison.
    bool many() const { return runs > 1 || !compare.empty(); }
    // "" when the options go together with the rest, else why not.
    std::string conflicts(bool profileGiven, std::uint32_t firstSeed) const;
};

// What the runs of a `simulate --runs` share.
struct MultiRunPlan {
    // simulate's own arguments (argv[0] "simulate"), less those each run sets for itself.
    std::vector<std::string> arguments;
    MultiRunOptions options;
    std::uint32_t firstSeed = 1;
    double gameSeconds = 0.0;
    std::string out;
    bool plot = true;
    std::string bandScript;
    std::string title;
};

// The arguments of a `simulate` command line without the ones each run sets for itself: --runs,
// --jobs, --compare, --seed, --out, --no-plot, --plot-script.
std::vector<std::string> argumentsForEachRun(int argc, char** argv);

// Plays each seed as a process of its own (the same executable), at most --jobs at a time, each
// writing its timeline and summary under PREFIX-runs/, then prints the percentiles of the
// milestones, writes them to PREFIX.json and draws their bands to PREFIX.png. The exit status:
// 0, or 1 when a run failed (named with its log) and no summary was made.
int runMany(const MultiRunPlan& plan);
