/*
 * Reads and checks the options of the simulate command, then plays one game in this process or
 * hands a plan for many seeds to runMany; the sweep verbs branch off before any option is read. A
 * single run goes through fixed stages: options, script or policy, asset folders, output files,
 * profile folder, store, simulation, and last the milestones, JSON and plot. Each stage stops the
 * command with a message on stderr when it fails. Refused options and scripts that cannot be
 * played give exit status 2, other failures found here give 1.
 */
#include "app/sim/SimulateCommand.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/AssetPack.h"
#include "app/OptionTable.h"
#include "app/script/StrictNumber.h"
#include "app/sim/ChildProcesses.h"
#include "app/sim/CsvFile.h"
#include "app/sim/MultiRun.h"
#include "app/sim/Simulation.h"
#include "app/sim/SummaryJson.h"
#include "app/sim/Sweep.h"
#include "app/sim/TableCheck.h"
#include "app/sim/TablesOverlay.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

// At most 90 days of game time in one run.
constexpr double kLongestHours = 90.0 * 24.0;
// The first second of the year 2100 in UTC, the upper limit for both forms of --start.
constexpr std::int64_t kLastStart = 4102444800LL;

// Defaults hold until an option's reader overwrites them. The fields ending in Given record that
// an option was on the command line, so that an explicit value equal to the default can still be
// told from no option at all.
struct SimulateOptions {
    std::string assets = "assets";
    double hours = 24.0;
    bool hoursGiven = false;
    std::uint32_t seed = 1;
    std::string timeZone = "UTC";
    std::string policy = "engaged";
    bool policyGiven = false;
    VisitSchedule schedule;
    bool scheduleGiven = false;
    std::string profile;
    bool fresh = false;
    std::string out = "simulation";
    std::string script;
    std::string plotScript = QM_PLOT_SCRIPT;
    bool plot = true;
    bool soak = false;
    // 2024-03-05 09:30:00 UTC, a Tuesday morning; an ISO date and time is read in the zone of --tz.
    std::int64_t start = 1709631000;
    // Kept as text until every option is read, because --tz may come after --start and decides
    // what a local time means.
    std::string startText;
    MultiRunOptions many;
};

// Returns false in every case, so a check can print its message and fail in one statement.
bool bad(const std::string& message) {
    std::fprintf(stderr, "quillmarsh simulate: %s\n", message.c_str());
    return false;
}

// --hours or --days: game hours in `unit`s of an hour.
OptionRow<SimulateOptions>::Read hoursIn(const std::string& option, double unit) {
    // The reader captures copies of the option's name and unit, as it lives on in the option table
    // after this call. The limit is scaled to the unit: 2160 / 24 allows 90 for --days, and "1.5"
    // days is stored as 36 hours.
    return [option, unit](SimulateOptions& o, const std::string& text) {
        o.hoursGiven = true;
        const auto value = parseDecimalNumber(text, 0.0, kLongestHours / unit);
        // The range given to the parser includes 0, so zero is turned away here.
        if (!value || !(*value > 0.0)) {
            return option + " takes a positive number up to 90 days of game time, not \"" + text + "\"";
        }
        o.hours = *value * unit;
        return std::string();
    };
}

// "H:MM" or "HH:MM" of a day, as minutes after midnight.
std::optional<int> parseTimeOfDay(std::string_view text) {
    const std::size_t colon = text.find(':');
    // The colon and exactly two digits must end the text: "8:00" has 4 characters and its colon at
    // 1, which leaves 3. "8:5" leaves 2 and is refused.
    if (colon == std::string_view::npos || text.size() - colon != 3) {
        return std::nullopt;
    }
    const auto hour = parseWholeNumber(text.substr(0, colon), 0, 23);
    const auto minute = parseWholeNumber(text.substr(colon + 1), 0, 59);
    if (!hour || !minute) {
        return std::nullopt;
    }
    // 12:30 becomes 12 * 60 + 30 = 750.
    return static_cast<int>(*hour * 60 + *minute);
}

// Fills the schedule's times of day and returns an empty string, or returns the message to show.
// On a refusal the schedule may already hold the times before the bad one.
std::string parseVisits(const std::string& text, VisitSchedule& schedule) {
    schedule.dailyMinutes.clear();
    std::string_view rest(text);
    while (true) {
        const std::size_t comma = rest.find(',');
        // On the last item comma is npos, and substr then takes all that is left.
        const auto minute = parseTimeOfDay(rest.substr(0, comma));
        // The order must be strictly ascending, because VisitSchedule::next returns the first
        // listed time that lies ahead. With 21:00 before 8:00 it would pass over the morning
        // visit, so an equal or earlier time is refused.
        if (!minute || (!schedule.dailyMinutes.empty() && *minute <= schedule.dailyMinutes.back())) {
            return "--visits takes times of day in order, such as 8:00,12:30,21:00, not \"" + text + "\"";
        }
        schedule.dailyMinutes.push_back(*minute);
        if (comma == std::string_view::npos) {
            return "";
        }
        // After a final comma the rest is empty, which the next round refuses as a time of day, so
        // "8:00," is not accepted.
        rest.remove_prefix(comma + 1);
    }
}

// A zone the clock can apply: a fixed offset ("UTC", "KST-9", "XYZ+5:30") or a zone of the system's
// time zone database (a TZif file under TZDIR or /usr/share/zoneinfo).
bool isKnownZone(const std::string& zone) {
    if (zone == "UTC" || zone == "GMT") {
        return true;
    }
    const std::size_t letters =
        zone.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // A fixed offset is at least three letters followed only by signs, digits and colons, with at
    // least one digit among them. In "KST-9" the letters end at index 3. The sign follows POSIX,
    // where a minus means east of Greenwich, so this zone is nine hours ahead of UTC.
    if (letters >= 3 && letters != std::string::npos &&
        zone.find_first_not_of("+-0123456789:", letters) == std::string::npos &&
        zone.find_first_of("0123456789", letters) != std::string::npos) {
        return true;
    }
    // The name is about to be joined to the database folder, so a leading slash or ".." that could
    // point outside it is refused, as is a character that the listed set does not hold.
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' || zone.find("..") != std::string::npos ||
        zone.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/_+-") !=
            std::string::npos) {
        return false;
    }
    // An empty TZDIR counts as unset.
    const char* folder = std::getenv("TZDIR");
    std::ifstream file(
        std::string(folder != nullptr && *folder != '\0' ? folder : "/usr/share/zoneinfo") + "/" + zone,
        std::ios::binary);
    char magic[4] = {};
    // The content decides, not just the file's existence: a file shorter than four bytes fails the
    // read, and one with another beginning fails the comparison.
    return file.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == "TZif";
}

// Seconds since 1970, or an ISO date and time "2024-03-05T09:30" (seconds optional) on the clock of
// the zone, or in UTC with a final "Z".
std::optional<std::int64_t> parseStart(const std::string& text, const std::string& zone) {
    // Text without a dash must be plain seconds. A negative number has a dash, so it goes on to
    // the date form and is refused there by its length.
    if (text.find('-') == std::string::npos) {
        return parseWholeNumber(text, 0, kLastStart);
    }
    const bool utc = !text.empty() && text.back() == 'Z';
    const std::string_view iso = std::string_view(text).substr(0, text.size() - (utc ? 1 : 0));
    // The length is tested first, and short-circuiting keeps the fixed indexes after it inside the
    // text. 16 characters are a time to the minute, 19 one with seconds; a final Z is already cut
    // off.
    if ((iso.size() != 16 && iso.size() != 19) || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' ||
        iso[13] != ':' || (iso.size() == 19 && iso[16] != ':')) {
        return std::nullopt;
    }
    const auto year = parseWholeNumber(iso.substr(0, 4), 1970, 2099);
    const auto month = parseWholeNumber(iso.substr(5, 2), 1, 12);
    const auto day = parseWholeNumber(iso.substr(8, 2), 1, 31);
    const auto hour = parseWholeNumber(iso.substr(11, 2), 0, 23);
    const auto minute = parseWholeNumber(iso.substr(14, 2), 0, 59);
    const auto second =
        iso.size() == 19 ? parseWholeNumber(iso.substr(17, 2), 0, 59) : std::optional<std::int64_t>(0);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    qm::Clock& clock = qm::Clock::shared();
    // The zone must be set before the conversions below, which both go through the shared clock. A
    // final Z overrides --tz for this reading.
    clock.setTimeZone(utc ? "UTC" : zone);
    std::tm local{};
    local.tm_year = static_cast<int>(*year - 1900);
    local.tm_mon = static_cast<int>(*month - 1);
    local.tm_mday = static_cast<int>(*day);
    local.tm_hour = static_cast<int>(*hour);
    local.tm_min = static_cast<int>(*minute);
    local.tm_sec = static_cast<int>(*second);
    local.tm_isdst = -1;
    const std::int64_t epoch = clock.fromLocalTime(local);
    // A day past the month's end (2024-02-30) comes back as another date.
    const std::tm back = clock.localTime(epoch);
    // The year limits alone do not keep the result in range: 1970-01-01T00:00 in the zone KST-9 is
    // 32400 seconds before 1970 began in UTC, and is refused as negative.
    if (back.tm_mday != local.tm_mday || back.tm_mon != local.tm_mon || epoch < 0 || epoch > kLastStart) {
        return std::nullopt;
    }
    return epoch;
}

// An option of the runs of many seeds, read by MultiRunOptions.
OptionRow<SimulateOptions>::Read many(const std::string& option) {
    return [option](SimulateOptions& o, const std::string& value) { return o.many.parse(option, value); };
}

// Gives the one table that both the parser and the usage text work from, built on the first call.
// Each row's reader stores its value in the options and returns an empty string, or the message
// that refuses the value.
const OptionTable<SimulateOptions>& simulateOptions() {
    using Row = OptionRow<SimulateOptions>;
    static const OptionTable<SimulateOptions> table(
        "quillmarsh simulate", 15,
        {
            Row{.name = "--hours",
                .word = "H",
                .help = "game hours to play (default 24; at most 2160)",
                .group = "--hours or --days",
                .read = hoursIn("--hours", 1.0)},
            Row{.name = "--days",
                .word = "D",
                .help = "game days to play (instead of --hours; at most 90)",
                .group = "--hours or --days",
                .read = hoursIn("--days", 24.0)},
            Row{.name = "--policy",
                .word = "P",
                .help = "idle, casual or engaged (default engaged)",
                .read =
                    [](SimulateOptions& o, const std::string& v) {
                        o.policy = v;
                        o.policyGiven = true;
                        // The policy made here only tests the name and is dropped. The one that
                        // plays is made in simulateCommand, once the schedule options have been
                        // read too.
                        return Policy::named(v) ? std::string()
                                                : "--policy takes idle, casual or engaged, not \"" + v + "\"";
                    }},
            Row{.name = "--every",
                .word = "N",
                .help = "casual: comes back every N minutes of game time (default 30)",
                .group = "--every or --visits",
                .read =
                    [](SimulateOptions& o, const std::string& v) {
                        // The lower limit of 1 matters: VisitSchedule::next divides by this
                        // interval.
                        const auto minutes = parseWholeNumber(v, 1, 1440);
                        o.scheduleGiven = true;
                        o.schedule.everyMinutes = minutes ? static_cast<int>(*minutes) : 0;
                        return minutes ? std::string() : "--every takes whole minutes from 1 to 1440";
                    }},
            Row{.name = "--visits",
                .word = "T,T",
                .help = "casual: comes back at these local times of day, e.g. 8:00,12:30,21:00",
                .group = "--every or --visits",
                .read =
                    [](SimulateOptions& o, const std::string& v) {
                        o.scheduleGiven = true;
                        // Once times of day are stored they take precedence, since VisitSchedule
                        // uses everyMinutes only while that list is empty.
                        return parseVisits(v, o.schedule);
                    }},
            Row{.name = "--seed",
                .word = "N",
                .help = "seed of the random generator (default 1)",
                .read = option::seed(&SimulateOptions::seed)},
            Row{.name = "--tz",
                .word = "ZONE",
                .help = "time zone of the game's clock, e.g. UTC or Asia/Seoul (default UTC)",
                .read =
                    [](SimulateOptions& o, const std::string& v) {
                        o.timeZone = v;
                        return isKnownZone(v)
                                   ? std::string()
                                   : "--tz takes a zone the system knows, such as UTC or Asia/Seoul, not \"" +
                                         v + "\"";
                    }},
            Row{.name = "--start",
                .word = "WHEN",
                .help = "the game clock's start: seconds since 1970 or a local date and time such as "
                        "2024-03-05T09:30\n(in the zone of --tz; a final Z for UTC); default 1709631000",
                .read = option::text(&SimulateOptions::startText)},
            Row{.name = "--profile",
                .word = "DIR",
                .help = "play this profile folder (default: a fresh one, deleted at the end)",
                .read = option::text(&SimulateOptions::profile)},
            Row{.name = "--fresh",
                .help = "with --profile: start it anew (its store is deleted)",
                .read = option::flag(&SimulateOptions::fresh)},
            Row{.name = "--script",
                .word = "FILE",
                .help = "play a scripted game instead of a policy (see the README)",
                .read = option::text(&SimulateOptions::script)},
            Row{.name = "--soak",
                .help = "restart the game every game day and check the soak's invariants",
                .read = option::flag(&SimulateOptions::soak)},
            Row{.name = "--out",
                .word = "PREFIX",
                .help =
                    "where the timeline, the milestones, the visits and the plot go (default: simulation;\n"
                    "PREFIX.csv, PREFIX-milestones.csv, PREFIX-visits.csv, PREFIX.png)",
                .read = option::text(&SimulateOptions::out)},
            Row{.name = "--no-plot",
                .help = "write no PNG",
                .read =
                    [](SimulateOptions& o, const std::string&) {
                        o.plot = false;
                        return std::string();
                    }},
            Row{.name = "--plot-script",
                .word = "F",
                .help = "the plotting script (default: the repository's scripts/simulate-plot.py)",
                .read = option::text(&SimulateOptions::plotScript)},
            Row{.name = "--assets",
                .word = "DIR",
                .help = "asset root (default: ./assets)",
                .read = option::text(&SimulateOptions::assets)},
            Row{.name = "--runs",
                .word = "N",
                .help = "play N seeds from --seed on and report the milestones' percentiles",
                .read = many("--runs")},
            Row{.name = "--jobs",
                .word = "J",
                .help = "with --runs or --compare: runs at a time (default: every core)",
                .read = many("--jobs")},
            Row{.name = "--tables",
                .word = "DIR",
                .help = "play the tables in DIR instead of the pack's (its art and texts stay)",
                .read = many("--tables")},
            Row{.name = "--compare",
                .word = "DIR",
                .help = "play the pack's tables and those in DIR over the same seeds",
                .read = many("--compare")},
        });
    return table;
}

void printSimulateUsage(std::FILE* out) {
    std::fputs(
        "Usage: quillmarsh simulate [options]\n"
        "Plays the real game headless and unpaced for a game time, by a player policy or a script, and\n"
        "writes a timeline (PREFIX.csv), a plot of it (PREFIX.png) and a summary of milestones.\n\n",
        out);
    std::fputs(simulateOptions().helpLines().c_str(), out);
    std::fputs(
        "\nEach run also writes its summary to PREFIX.json. Sweeps of a table's parameter:\n"
        "quillmarsh simulate sweep GRID --out DIR [--jobs J] [--slurm [--wait]] [--assets DIR]\n"
        "quillmarsh simulate report DIR\n",
        out);
}

// What the options say together, once each is read.
bool checkTogether(SimulateOptions& options) {
    // The schedule options count here even without --policy, because a script makes its own moves
    // and no policy is created for it.
    if (!options.script.empty() && (options.policyGiven || options.soak || options.scheduleGiven)) {
        return bad(
            "--script plays instead of a policy: give no --policy, --every, --visits or --soak with it");
    }
    // The policy defaults to engaged, so --every or --visits without --policy casual ends here as
    // well.
    if (options.scheduleGiven && options.policy != "casual") {
        return bad("--every and --visits are the casual player's: give them with --policy casual");
    }
    if (options.fresh && options.profile.empty()) {
        return bad("--fresh needs --profile (without it every run starts fresh)");
    }
    if (!options.startText.empty()) {
        const auto start = parseStart(options.startText, options.timeZone);
        if (!start) {
            return bad(
                "--start takes seconds since 1970 or a date and time such as 2024-03-05T09:30 up to "
                "the year 2100, not \"" +
                options.startText + "\"");
        }
        options.start = *start;
    }
    if (const std::string wrong = options.many.conflicts(!options.profile.empty(), options.seed);
        !wrong.empty()) {
        return bad(wrong);
    }
    // Both table folders are checked before any game starts; an option that was not given leaves
    // an empty name, which is skipped.
    for (const std::string& tables : {options.many.tables, options.many.compare}) {
        if (const std::string wrong = tables.empty() ? "" : checkTables(tables); !wrong.empty()) {
            return bad("tables " + tables + ": " + wrong);
        }
    }
    return true;
}

// The checks across options run only when the table has read them all, so a request for help or a
// refused value is passed on without them.
OptionsRead parse(int argc, char** argv, SimulateOptions& options) {
    const OptionsRead read = simulateOptions().read(argc, argv, options);
    if (read != OptionsRead::Use) {
        return read;
    }
    return checkTogether(options) ? OptionsRead::Use : OptionsRead::Refused;
}

// Makes the profile folder (or a fresh temporary one) and checks that it can be written; the store
// in it is not touched yet.
bool prepareProfile(SimulateOptions& options, std::string& temporary) {
    std::error_code error;
    if (options.profile.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "quillmarsh-sim-XXXXXX").string();
        // The test of error comes first, so no folder is made when the system's temporary folder
        // is unknown. mkdtemp replaces the six X in the string itself, which is why pattern is not
        // const and holds the real name afterwards.
        if (error || mkdtemp(pattern.data()) == nullptr) {
            return bad("cannot make a temporary profile folder");
        }
        // The caller deletes the folder named in temporary after the run. It is set only here, so
        // a folder given with --profile is never removed.
        options.profile = temporary = pattern;
        return true;
    }
    std::filesystem::create_directories(options.profile, error);
    // A folder that already exists is no error for create_directories, so access is asked as well.
    // Making files in a folder takes both write and search permission.
    if (error || access(options.profile.c_str(), W_OK | X_OK) != 0) {
        return bad("--profile " + options.profile + " is not a folder that can be written");
    }
    return true;
}

bool checkWritable(const std::string& path) {
    // Append mode creates a missing file but keeps the content of an existing one, so results of
    // an earlier run are not emptied by this test.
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
    // The reason for a failure is looked at before the plain result, to give the message that
    // fits. The default case covers success too: when opened is true, the right side is not
    // evaluated and nothing is printed.
    switch (settings.opening()) {
        case qm::SettingsStore::Opening::InUse:
            return bad("--profile: the store " + store + " is in use by another running game");
        case qm::SettingsStore::Opening::NotDeleted:
            return bad("--fresh cannot delete " + store);
        default:
            return opened || bad("--profile: cannot open " + store);
    }
}

// The plot's title: every option that shaped the run, or the `runs` runs from its seed on.
std::string plotTitle(const SimulationSummary::Run& run, int runs = 1) {
    std::string title = run.policy;
    if (!run.schedule.empty()) {
        title += " (" + run.schedule + ")";
    }
    if (!run.script.empty()) {
        title += " " + std::filesystem::path(run.script).filename().string();
    }
    const std::time_t start = run.start;
    std::tm utc{};
    // The start is always written in UTC, whatever the run's zone, which the title names
    // separately.
    gmtime_r(&start, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
    // From two days on the length is given in days: 172800 seconds read "2 game days", while 86400
    // read "24 game hours".
    const bool days = run.seconds >= 2 * 86400.0;
    // Both ends are included, so 20 runs from seed 1 are "seeds 1 to 20".
    const std::string seeds =
        runs > 1 ? qm::format("seeds %u to %u", run.seed, run.seed + static_cast<std::uint32_t>(runs - 1))
                 : qm::format("seed %u", run.seed);
    title += qm::format(", %g game %s, %s, zone %s, start %s", run.seconds / (days ? 86400.0 : 3600.0),
                        days ? "days" : "hours", seeds.c_str(), run.timeZone.c_str(), when);
    if (!run.tables.empty()) {
        title += ", tables " + run.tables;
    }
    if (run.soak) {
        title += ", soak";
    }
    return title;
}

// The milestones as a CSV: the game time of each, its kind and its number.
bool writeMilestones(const std::string& path, const SimulationSummary& summary) {
    // Indexed by the number of the milestone's kind, so the names must stay in the order of
    // Milestone::Kind, and a new kind needs an entry here.
    static constexpr const char* kKinds[] = {"level", "pet", "tiles"};
    CsvFile csv;
    if (csv.open(path, "game_seconds,kind,value")) {
        for (const Milestone& milestone : summary.milestones) {
            csv.row(qm::format("%.4f,%s,%d", milestone.time, kKinds[static_cast<int>(milestone.kind)],
                               milestone.value));
        }
        // A failed close counts as a failed write; it leaves the block and shares the message
        // below with a failed open.
        if (csv.close()) {
            return true;
        }
    }
    return bad("--out: cannot write " + path);
}

// Runs the plotting script on the CSV (no shell: the paths are passed as they are).
bool plot(const SimulateOptions& options, const SimulationSummary& summary, const std::string& csv,
          const std::string& milestones, const std::string& png) {
    // The script receives the timeline, the PNG to write, the title and the milestones in this
    // order, each as one argument, so spaces in a path or in the title need no quoting.
    const ChildCommand command{
        {"/usr/bin/python3", options.plotScript, csv, png, plotTitle(summary.run), milestones}, "", {}};
    if (runAll({command}, 1).front() != 0) {
        return bad("the plot was not drawn (python3 " + options.plotScript + " " + csv + " " + png + ")");
    }
    std::printf("plot: %s\n", png.c_str());
    return true;
}

// Words that stand in place of the first option and belong to sweepCommand; sweep-job is accepted
// though the usage text does not list it.
bool isSweepVerb(const std::string& word) {
    return word == "sweep" || word == "report" || word == "sweep-job";
}

}  // namespace

int simulateCommand(int argc, char** argv) {
    if (argc > 1 && isSweepVerb(argv[1])) {
        // Moved on by one, so the verb takes the place of the command name at index 0.
        return sweepCommand(argc - 1, argv + 1);
    }
    SimulateOptions options;
    const OptionsRead read = parse(argc, argv, options);
    if (read == OptionsRead::Refused) {
        return 2;
    }
    if (read == OptionsRead::Help) {
        printSimulateUsage(stdout);
        return 0;
    }
    SimulationSettings settings;
    if (!options.script.empty()) {
        std::string error;
        settings.script = Script::load(options.script, error);
        // A script that loads but cannot be played headless is dropped again, so both kinds of
        // failure end in the one exit below with their message in error.
        if (settings.script) {
            error = settings.script->unplayableIn(ScriptMode::Headless);
            if (!error.empty()) {
                error = options.script + ": " + error;
                settings.script.reset();
            }
        }
        if (!settings.script) {
            bad(error);
            return 2;
        }
        if (!options.hoursGiven) {
            // Without --hours or --days a script runs to the first whole second after its end: an
            // end at 90.5 gives 91 seconds, and one at exactly 120 gives 121. The result is held
            // in hours, like the option, and cut at the 90-day limit.
            options.hours = std::min(kLongestHours, (std::floor(settings.script->endTime()) + 1.0) / 3600.0);
        }
        settings.scriptPath = options.script;
    } else {
        // This cannot be empty, as the name is either the default or one the --policy reader
        // accepted. The schedule takes effect only for casual; the other kinds drop it.
        settings.policy = Policy::named(options.policy, options.schedule);
    }
    if (const auto missing = missingPackFolders(options.assets); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missingPackMessage(options.assets, missing).c_str());
        return 1;
    }
    // Many runs leave the function inside this block, before this process makes a profile folder,
    // tries the output files or opens a store.
    if (options.many.many()) {
        MultiRunPlan plan;
        plan.arguments = argumentsForEachRun(argc, argv);
        plan.options = options.many;
        plan.firstSeed = options.seed;
        plan.gameSeconds = std::round(options.hours * 3600.0);
        plan.out = options.out;
        plan.plot = options.plot;
        plan.bandScript = QM_BANDS_SCRIPT;
        // Filled in only to build the title. A scripted game shows "script" in place of a policy's
        // name, and the schedule is named only for casual.
        SimulationSummary::Run run;
        run.policy = options.script.empty() ? options.policy : "script";
        run.seconds = plan.gameSeconds;
        run.seed = options.seed;
        run.timeZone = options.timeZone;
        run.start = options.start;
        run.schedule =
            settings.policy && settings.policy->isCasual() ? settings.policy->schedule().text() : "";
        run.script = options.script;
        run.tables = options.many.tables;
        // The count passed on is at least 1, for which the title names a single seed instead of a
        // range.
        plan.title = plotTitle(run, std::max(options.many.runs, 1));
        return runMany(plan);
    }
    const std::string csv = options.out + ".csv";
    const std::string png = options.out + ".png";
    const std::string json = options.out + ".json";
    // Without --tables the overlay is not built, and an empty root further down means that the
    // pack's own folder is used.
    TablesOverlay overlay;
    if (std::string error;
        !options.many.tables.empty() && !overlay.build(options.assets, options.many.tables, error)) {
        std::fprintf(stderr, "quillmarsh simulate: %s\n", error.c_str());
        return 1;
    }
    std::string temporary;
    // The order matters: the output files are tried first, so an --out that cannot be written
    // stops the command before a temporary profile folder is made.
    if (!checkWritable(csv) || !checkWritable(json) || !prepareProfile(options, temporary)) {
        return 1;
    }
    settings.storePath = (std::filesystem::path(options.profile) / "settings.sqlite").string();
    settings.assets =
        overlay.root().empty() ? std::filesystem::absolute(options.assets).string() : overlay.root();
    // The hours may come from dividing whole seconds by 3600; rounding removes the tiny error of
    // that division and gives a whole number of seconds.
    settings.seconds = std::round(options.hours * 3600.0);
    settings.seed = options.seed;
    settings.timeZone = options.timeZone;
    settings.startTime = options.start;
    settings.soak = options.soak;
    settings.csvPath = csv;
    settings.visitsPath = options.out + "-visits.csv";
    settings.tablesPath = options.many.tables;
    // The log is silenced unless the variable is set, even to an empty value. The sink is in place
    // before the store is opened, so messages logged from there on are dropped too.
    if (std::getenv("QM_SIM_LOG") == nullptr) {
        qm::Log::setSink([](std::string_view) {});
    }
    if (!openStore(settings.storePath, options.fresh)) {
        return 1;
    }
    // The settings are moved away here and must not be read after this; what follows uses options
    // and the local paths.
    Simulation simulation(std::move(settings));
    int status = simulation.run();
    // Done whether the run succeeded or not. The reports below need only the summary and the files
    // named by --out, not the profile.
    if (!temporary.empty()) {
        std::error_code error;
        std::filesystem::remove_all(temporary, error);
    }
    const std::string milestones = options.out + "-milestones.csv";
    if (status == 0) {
        printSummary(stdout, simulation.summary());
        // From here each step runs only if those before it succeeded, so a failure leaves the
        // files already written but skips the rest.
        status = writeMilestones(milestones, simulation.summary()) ? 0 : 1;
    }
    if (status == 0 && !writeJsonFile(json, summaryToJson(simulation.summary()))) {
        bad("--out: cannot write " + json);
        status = 1;
    }
    // The plot comes last because the script gets the paths of the timeline and the milestones,
    // which must be complete on disk by then.
    if (status == 0 && options.plot && !plot(options, simulation.summary(), csv, milestones, png)) {
        status = 1;
    }
    return status;
}
