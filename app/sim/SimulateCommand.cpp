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
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/storage/SettingsStore.h"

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
        "  --assets DIR    asset root (default: ./assets)\n",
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

// Opens the profile's store (anew with --fresh) before the game does, so a profile another running
// game has open is refused before anything of it is read or deleted; the game keeps it owned.
bool openStore(const std::string& store, bool fresh) {
    qm::SettingsStore& settings = qm::SettingsStore::shared();
    const bool opened =
        settings.open(store, fresh ? qm::SettingsStore::OpenMode::Fresh : qm::SettingsStore::OpenMode::Keep);
    switch (settings.opening()) {
        case qm::SettingsStore::Opening::InUse:
            return bad("--profile: the store " + store + " is in use by another running game");
        case qm::SettingsStore::Opening::NotDeleted:
            return bad("--fresh cannot delete " + store);
        default:
            return opened || bad("--profile: cannot open " + store);
    }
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

}  // namespace

int simulateCommand(int argc, char** argv) {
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
    const std::string csv = options.out + ".csv";
    const std::string png = options.out + ".png";
    std::string temporary;
    if (!checkWritable(csv) || !prepareProfile(options, temporary)) {
        return 1;
    }
    settings.storePath = (std::filesystem::path(options.profile) / "settings.sqlite").string();
    settings.assets = std::filesystem::absolute(options.assets).string();
    settings.seconds = std::round(options.hours * 3600.0);
    settings.seed = options.seed;
    settings.timeZone = options.timeZone;
    settings.startTime = options.start;
    settings.soak = options.soak;
    settings.csvPath = csv;
    if (std::getenv("QM_SIM_LOG") == nullptr) {
        qm::Log::setSink([](std::string_view) {});
    }
    if (!openStore(settings.storePath, options.fresh)) {
        return 1;
    }
    int status = Simulation(std::move(settings)).run();
    if (!temporary.empty()) {
        std::error_code error;
        std::filesystem::remove_all(temporary, error);
    }
    if (status == 0 && options.plot && !plot(options, csv, png)) {
        status = 1;
    }
    return status;
}
