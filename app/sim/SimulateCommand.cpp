#include "app/sim/SimulateCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/AssetPack.h"
#include "app/sim/Simulation.h"
// Many runs, other tables, sweeps and the JSON summary.
#include "app/sim/MultiRun.h"
#include "app/sim/SummaryJson.h"
#include "app/sim/Sweep.h"
#include "app/sim/TableCheck.h"
#include "app/sim/TablesOverlay.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"

extern char** environ;

namespace {

// At most 90 days of game time in one run.
constexpr double kLongestHours = 90.0 * 24.0;

struct SimulateOptions {
    std::string assets = "assets";
    double hours = 24.0;
    std::uint32_t seed = 1;
    std::string timeZone = "UTC";
    std::string policy = "engaged";
    bool policyGiven = false;
    bool hoursGiven = false;
    int everyMinutes = 30;
    std::string profile;
    bool fresh = false;
    std::string out = "simulation";
    std::string script;
    std::string plotScript = QM_PLOT_SCRIPT;
    bool plot = true;
    bool soak = false;
    // 2024-03-05 09:30:00 UTC, a Tuesday morning.
    std::int64_t start = 1709631000;
    MultiRunOptions many;
};

void printSimulateUsage(std::FILE* out) {
    std::fputs(
        "Usage: quillmarsh simulate [options]\n"
        "Plays the real game headless and unpaced for a game time, by a player policy or a script, and\n"
        "writes a timeline (PREFIX.csv), a plot of it (PREFIX.png) and a summary of milestones.\n"
        "\n"
        "  --hours H       game hours to play (default 24; at most 2160)\n"
        "  --days D        game days to play (instead of --hours)\n"
        "  --policy P      idle, casual or engaged (default engaged)\n"
        "  --every N       casual: comes back every N minutes of game time (default 30)\n"
        "  --seed N        seed of the random generator (default 1)\n"
        "  --tz ZONE       time zone of the game's clock, e.g. UTC or Asia/Seoul (default UTC)\n"
        "  --start EPOCH   the game clock's start, in seconds since 1970 (default 1709631000)\n"
        "  --profile DIR   play this profile folder (default: a fresh one, deleted at the end)\n"
        "  --fresh         with --profile: start it anew (its store is deleted)\n"
        "  --script FILE   play a scripted game instead of a policy (see the README)\n"
        "  --soak          restart the game every game day and check the soak's invariants\n"
        "  --out PREFIX    where the timeline and the plot go (default: simulation)\n"
        "  --no-plot       write no PNG\n"
        "  --plot-script F the plotting script (default: the repository's scripts/simulate-plot.py)\n"
        "  --assets DIR    asset root (default: ./assets)\n"
        "\n"
        "Many runs and other tables (the summary of a run is also written to PREFIX.json):\n"
        "  --runs N        play N seeds from --seed on and report the milestones' percentiles\n"
        "  --jobs J        runs at a time (default: every core)\n"
        "  --tables DIR    play the tables in DIR instead of the pack's (its art and texts stay)\n"
        "  --compare DIR   play the pack's tables and those in DIR over the same seeds\n"
        "\n"
        "quillmarsh simulate sweep GRID --out DIR [--jobs J] [--slurm [--wait]] [--assets DIR]\n"
        "quillmarsh simulate report DIR\n",
        out);
}

bool bad(const std::string& message) {
    std::fprintf(stderr, "quillmarsh simulate: %s\n", message.c_str());
    return false;
}

bool isZone(const std::string& zone) {
    return !zone.empty() && zone.size() < 64 &&
           zone.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/_+-:") ==
               std::string::npos &&
           zone.find("..") == std::string::npos && zone.front() != '/';
}

bool parseHours(const std::string& option, const std::string& text, double unit, double& hours) {
    const double value = qm::parseFloatLenient(text);
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos || !(value > 0.0) ||
        value * unit > kLongestHours) {
        return bad(option + " takes a positive number up to 90 days of game time, not \"" + text + "\"");
    }
    hours = value * unit;
    return true;
}

bool parse(int argc, char** argv, SimulateOptions& options, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string text;
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                return bad(arg + " needs a value");
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--hours" || arg == "--days") {
            if (options.hoursGiven) {
                return bad("give --hours or --days once");
            }
            options.hoursGiven = true;
            if (!value(text) || !parseHours(arg, text, arg == "--days" ? 24.0 : 1.0, options.hours)) {
                return false;
            }
        } else if (arg == "--policy") {
            if (!value(options.policy)) {
                return false;
            }
            options.policyGiven = true;
            if (!Policy::named(options.policy, 1)) {
                return bad("--policy takes idle, casual or engaged, not \"" + options.policy + "\"");
            }
        } else if (arg == "--every") {
            const auto minutes = value(text) ? qm::parseInt64Strict(text) : std::nullopt;
            if (!minutes || *minutes < 1 || *minutes > 1440) {
                return bad("--every takes whole minutes from 1 to 1440");
            }
            options.everyMinutes = static_cast<int>(*minutes);
        } else if (arg == "--seed") {
            const auto seed = value(text) ? qm::parseInt64Strict(text) : std::nullopt;
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL) {
                return bad("--seed takes a number from 0 to 4294967295");
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (arg == "--start") {
            const auto start = value(text) ? qm::parseInt64Strict(text) : std::nullopt;
            if (!start || *start < 0 || *start > 4102444800LL) {
                return bad("--start takes seconds since 1970, up to the year 2100");
            }
            options.start = *start;
        } else if (arg == "--tz") {
            if (!value(options.timeZone)) {
                return false;
            }
            if (!isZone(options.timeZone)) {
                return bad("--tz takes a zone name such as UTC or Asia/Seoul");
            }
        } else if (arg == "--profile" || arg == "--out" || arg == "--script" || arg == "--assets" ||
                   arg == "--plot-script") {
            std::string& target = arg == "--profile"  ? options.profile
                                  : arg == "--out"    ? options.out
                                  : arg == "--script" ? options.script
                                  : arg == "--assets" ? options.assets
                                                      : options.plotScript;
            if (!value(target)) {
                return false;
            }
        } else if (MultiRunOptions::takes(arg)) {
            if (!value(text)) {
                return false;
            }
            if (const std::string wrong = options.many.parse(arg, text); !wrong.empty()) {
                return bad(wrong);
            }
        } else if (arg == "--fresh") {
            options.fresh = true;
        } else if (arg == "--soak") {
            options.soak = true;
        } else if (arg == "--no-plot") {
            options.plot = false;
        } else {
            return bad("unknown option " + arg);
        }
    }
    if (!options.script.empty() && (options.policyGiven || options.soak)) {
        return bad("--script plays instead of a policy: give no --policy or --soak with it");
    }
    if (options.fresh && options.profile.empty()) {
        return bad("--fresh needs --profile (without it every run starts fresh)");
    }
    if (const std::string wrong = options.many.conflicts(!options.profile.empty(), options.seed);
        !wrong.empty()) {
        return bad(wrong);
    }
    for (const std::string& tables : {options.many.tables, options.many.compare}) {
        if (const std::string wrong = tables.empty() ? "" : checkTables(tables); !wrong.empty()) {
            return bad("tables " + tables + ": " + wrong);
        }
    }
    return true;
}

// Makes the profile folder (or a fresh temporary one) and checks that it can be written; the store
// in it is not touched yet.
bool prepareProfile(SimulateOptions& options, std::string& temporary) {
    std::error_code error;
    if (options.profile.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "quillmarsh-sim-XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr) {
            return bad("cannot make a temporary profile folder");
        }
        options.profile = temporary = pattern;
        return true;
    }
    std::filesystem::create_directories(options.profile, error);
    if (error || access(options.profile.c_str(), W_OK | X_OK) != 0) {
        return bad("--profile " + options.profile + " is not a folder that can be written");
    }
    return true;
}

bool checkWritable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return bad("--out: cannot write " + path);
    }
    std::fclose(file);
    return true;
}

bool deleteStore(const std::string& store) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code error;
        const std::string file = store + suffix;
        if (!std::filesystem::remove(file, error) && error) {
            return bad("--fresh cannot delete " + file + ": " + error.message());
        }
    }
    return true;
}

// Runs the plotting script on the CSV (no shell: the paths are passed as they are).
bool plot(const SimulateOptions& options, const std::string& csv, const std::string& png) {
    const std::string title = (options.script.empty() ? options.policy : "script") +
                              qm::format(", %g game hours, seed %u", options.hours, options.seed);
    std::vector<std::string> words = {"/usr/bin/python3", options.plotScript, csv, png, title};
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/usr/bin/python3", nullptr, nullptr, args.data(), environ) != 0) {
        return bad("cannot run python3 for the plot");
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return bad("the plot was not drawn (python3 " + options.plotScript + " " + csv + " " + png + ")");
    }
    std::printf("plot: %s\n", png.c_str());
    return true;
}

// The options of a run as its summary states them.
SimulationSummary::Run describedRun(const SimulateOptions& options, double seconds) {
    SimulationSummary::Run run;
    run.policy = options.script.empty() ? options.policy : "script";
    run.seconds = seconds;
    run.seed = options.seed;
    run.timeZone = options.timeZone;
    run.start = options.start;
    run.schedule = options.script.empty() && options.policy == "casual"
                       ? qm::format("every %d min", options.everyMinutes)
                       : "";
    run.script = options.script;
    run.soak = options.soak;
    run.tables = options.many.tables;
    return run;
}

bool isSweepVerb(const std::string& word) {
    return word == "sweep" || word == "report" || word == "sweep-job";
}

}  // namespace

int simulateCommand(int argc, char** argv) {
    if (argc > 1 && isSweepVerb(argv[1])) {
        return sweepCommand(argc - 1, argv + 1);
    }
    SimulateOptions options;
    bool help = false;
    if (!parse(argc, argv, options, help)) {
        return 2;
    }
    if (help) {
        printSimulateUsage(stdout);
        return 0;
    }
    SimulationSettings settings;
    if (!options.script.empty()) {
        std::string error;
        settings.script = Script::load(options.script, error);
        if (!settings.script) {
            std::fprintf(stderr, "quillmarsh simulate: %s\n", error.c_str());
            return 2;
        }
        if (!options.hoursGiven) {
            options.hours = (std::floor(settings.script->endTime()) + 1.0) / 3600.0;
        }
    } else {
        settings.policy = Policy::named(options.policy, options.everyMinutes);
    }
    if (const auto missing = missingPackFolders(options.assets); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missingPackMessage(options.assets, missing).c_str());
        return 1;
    }
    if (options.many.many()) {
        MultiRunPlan plan;
        plan.arguments = argumentsForEachRun(argc, argv);
        plan.options = options.many;
        plan.firstSeed = options.seed;
        plan.gameSeconds = std::round(options.hours * 3600.0);
        plan.out = options.out;
        plan.plot = options.plot;
        plan.bandScript = QM_BANDS_SCRIPT;
        plan.title = (options.script.empty() ? options.policy : "script") +
                     qm::format(", %g game hours", options.hours);
        return runMany(plan);
    }
    const std::string csv = options.out + ".csv";
    const std::string png = options.out + ".png";
    const std::string json = options.out + ".json";
    TablesOverlay overlay;
    if (std::string error;
        !options.many.tables.empty() && !overlay.build(options.assets, options.many.tables, error)) {
        std::fprintf(stderr, "quillmarsh simulate: %s\n", error.c_str());
        return 1;
    }
    std::string temporary;
    if (!checkWritable(csv) || !checkWritable(json) || !prepareProfile(options, temporary)) {
        return 1;
    }
    settings.storePath = (std::filesystem::path(options.profile) / "settings.sqlite").string();
    if (options.fresh && !deleteStore(settings.storePath)) {
        return 1;
    }
    settings.assets =
        overlay.root().empty() ? std::filesystem::absolute(options.assets).string() : overlay.root();
    settings.seconds = std::round(options.hours * 3600.0);
    settings.seed = options.seed;
    settings.timeZone = options.timeZone;
    settings.startTime = options.start;
    settings.soak = options.soak;
    settings.csvPath = csv;
    if (std::getenv("QM_SIM_LOG") == nullptr) {
        qm::Log::setSink([](std::string_view) {});
    }
    Simulation simulation(std::move(settings));
    int status = simulation.run();
    if (status == 0) {
        SimulationSummary summary = simulation.summary();
        summary.run = describedRun(options, std::round(options.hours * 3600.0));
        if (!writeJsonFile(json, summaryToJson(summary))) {
            bad("--out: cannot write " + json);
            status = 1;
        }
    }
    if (!temporary.empty()) {
        std::error_code error;
        std::filesystem::remove_all(temporary, error);
    }
    if (status == 0 && options.plot && !plot(options, csv, png)) {
        status = 1;
    }
    return status;
}
