/*
 * Runs a grid of simulations and merges their results. `sweep` parses the grid, writes one folder
 * of tables for each swept value, lists every job in jobs.json and then starts the jobs, as local
 * child processes or as a Slurm array. Each job comes back into this program as `sweep-job`, which
 * looks up its arguments in jobs.json and replaces itself with the simulation. The report reads
 * one summary for each listed job and groups them by value and policy. The sweep folder is the
 * only state these steps share, so the file names in it have to agree between them.
 */
#include "app/sim/Sweep.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/AssetPack.h"
#include "app/script/StrictNumber.h"
#include "app/sim/ChildProcesses.h"
#include "app/sim/RunSpread.h"
#include "app/sim/SlurmRunner.h"
#include "app/sim/SpreadReport.h"
#include "app/sim/SummaryJson.h"
#include "app/sim/SweepGrid.h"
#include "app/sim/TableCheck.h"
#include "engine/base/Log.h"
#include "game/tables/CSVReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kJobsFile = "jobs.json";

// Gives the exit status as well as the message: 1 for the report, 2 for the other verbs. A sweep
// whose jobs ran but whose report fails ends with 1, because printReport passes "report".
int fail(const std::string& verb, const std::string& message) {
    std::fprintf(stderr, "quillmarsh simulate %s: %s\n", verb.c_str(), message.c_str());
    return verb == "report" ? 1 : 2;
}

std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Job 7 is "job-0007". The index is the job's place in the list in jobs.json, and the output
// prefix, the log and the summary read by the report are all named through here. Four digits are a
// minimum, so 12345 still gets its own name.
std::string jobName(std::size_t index) {
    return qm::format("job-%04zu", index);
}

// The table's text with the column set to `value` in every data row, cells otherwise as they were.
std::string withColumnSet(const std::string& text, const std::string& column, const std::string& value) {
    CSVReader reader;
    reader.CSVRead(text.c_str());
    // Row 0 is the header: it gives the column's index and is itself copied unchanged.
    const std::vector<std::string>& header = *reader.getRow(0);
    const auto at =
        static_cast<std::size_t>(std::find(header.begin(), header.end(), column) - header.begin());
    std::string result;
    for (int row = 0; row < reader.getRowCount(); ++row) {
        std::vector<std::string> cells = *reader.getRow(row);
        // With column "b" and value 5, the rows "a,b" and "1,3" become "a,b" and "1,5".
        if (row > 0) {
            cells[at] = value;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            result += (i == 0 ? "" : ",") + cells[i];
        }
        result += "\r\n";
    }
    return result;
}

// Writes a folder of tables for each value: the pack's tables, the swept column set to the value.
bool writePointTables(const SweepGrid& grid, const fs::path& pack, const fs::path& folder,
                      std::string& error) {
    for (std::size_t point = 0; point < grid.values.size(); ++point) {
        // Named by the value's index, not its text; jobsOf builds the same path for --tables, so
        // the two must change together.
        const fs::path tables = folder / "tables" / qm::format("point-%zu", point);
        std::error_code failure;
        fs::create_directories(tables, failure);
        for (const TableSchema& table : gameTables()) {
            // Every game table is copied, not just the swept one, because a job is given this
            // folder as its whole set of tables.
            const auto text = readText((pack / "data" / table.file).string());
            if (!text) {
                error = "the pack has no data/" + table.file;
                return false;
            }
            std::ofstream out(tables / table.file, std::ios::binary | std::ios::trunc);
            out << (table.file == grid.table ? withColumnSet(*text, grid.column, grid.values[point]) : *text);
            if (!out) {
                error = "cannot write " + (tables / table.file).string();
                return false;
            }
        }
        // Checked once the point's set is complete and before any job starts. jobs.json does not
        // exist yet at this stage, so after a refused value the same folder can be used again.
        if (const std::string wrong = checkTables(tables.string()); !wrong.empty()) {
            error =
                qm::format("the tables of %s %s: ", grid.column.c_str(), grid.values[point].c_str()) + wrong;
            return false;
        }
    }
    return true;
}

// Lists the jobs by value, then policy, then seed. With 2 values, 2 policies and 3 seeds there are
// 12 jobs, and the second value with the first policy and the third seed is number 1*6 + 0*3 + 2 =
// 8, or job-0008.
json jobsOf(const SweepGrid& grid, const fs::path& pack, const fs::path& folder) {
    json jobs = json::array();
    for (std::size_t point = 0; point < grid.values.size(); ++point) {
        for (const std::string& policy : grid.policies) {
            for (const std::uint32_t seed : grid.seeds) {
                // The list's size before the push is the index this job is about to get.
                const std::string out = (folder / jobName(jobs.size())).string();
                // The paths are absolute, since sweep resolves both folders first, so a job does
                // not depend on the directory it is started in. Seventeen significant digits let
                // the hours read back as exactly the same double.
                std::vector<std::string> arguments = {
                    "--assets", pack.string(),
                    "--tables", (folder / "tables" / qm::format("point-%zu", point)).string(),
                    "--policy", policy,
                    "--seed",   qm::format("%u", seed),
                    "--hours",  qm::format("%.17g", grid.hours),
                    "--out",    out,
                    "--no-plot"};
                // Only the casual policy is given the grid's interval.
                if (policy == "casual") {
                    arguments.insert(arguments.end(), {"--every", qm::format("%d", grid.everyMinutes)});
                }
                jobs.push_back({{"point", point},
                                {"value", grid.values[point]},
                                {"policy", policy},
                                {"seed", seed},
                                {"arguments", arguments}});
            }
        }
    }
    return {{"table", grid.table},
            {"column", grid.column},
            {"game_seconds", std::round(grid.hours * 3600.0)},
            {"jobs", jobs}};
}

std::optional<json> readJobs(const std::string& folder, std::string& error) {
    auto jobs = readJsonFile((fs::path(folder) / kJobsFile).string(), error);
    // Valid JSON of another shape is refused here. The tests run in this order because at() throws
    // when the value is no object or the key is absent.
    if (jobs && !(jobs->is_object() && jobs->contains("jobs") && jobs->at("jobs").is_array())) {
        error = folder + " holds no sweep (" + kJobsFile + " lists no jobs)";
        return std::nullopt;
    }
    // Only a failed read gets this far without jobs, so `error` still holds the reader's reason.
    if (!jobs) {
        error = folder + " holds no sweep: " + error;
    }
    return jobs;
}

std::string describeJob(const json& job, const std::string& column) {
    return qm::format("%s %s, %s, seed %u", column.c_str(), job.at("value").get<std::string>().c_str(),
                      job.at("policy").get<std::string>().c_str(), job.at("seed").get<std::uint32_t>());
}

// sweepReport prints the text tables while it builds the JSON, so they are on the terminal before
// report.json is written.
int printReport(const std::string& folder) {
    std::string error;
    const auto report = sweepReport(folder, error);
    const fs::path path = fs::path(folder) / "report.json";
    if (!report) {
        // A report of an earlier, complete set of results would no longer be true.
        std::error_code failure;
        // The error code is ignored on purpose of reporting the real problem: there may be no old
        // report to remove, and the message should say why the new one failed.
        fs::remove(path, failure);
        return fail("report", error);
    }
    if (!writeJsonFile(path.string(), *report)) {
        return fail("report", "cannot write " + path.string());
    }
    std::printf("report: %s\n", path.c_str());
    return 0;
}

// `jobs` stays 0 when --jobs is not given. parseSweep accepts only 1 and up, so 0 cannot be
// confused with a choice of the user.
struct SweepOptions {
    std::string grid;
    std::string out;
    std::string assets = "assets";
    int jobs = 0;
    bool slurm = false;
    bool wait = false;
};

// Returns what is wrong, or an empty string when the options can be used. argv[0] is the verb, so
// reading starts at 1.
std::string parseSweep(int argc, char** argv, SweepOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Tested before the branches below, which step to the next argument without looking
        // whether there is one.
        if ((arg == "--out" || arg == "--assets" || arg == "--jobs") && !hasValue) {
            return arg + " needs a value";
        }
        if (arg == "--out") {
            options.out = argv[++i];
        } else if (arg == "--assets") {
            options.assets = argv[++i];
        } else if (arg == "--jobs") {
            const auto jobs = parseWholeNumber(argv[++i], 1, 10000);
            if (!jobs) {
                // `i` has already moved on, so argv[i] is the refused value and not the option.
                return std::string("--jobs takes a whole number from 1 to 10000, not \"") + argv[i] + "\"";
            }
            options.jobs = static_cast<int>(*jobs);
        } else if (arg == "--slurm") {
            options.slurm = true;
        } else if (arg == "--wait") {
            options.wait = true;
        } else if (options.grid.empty() && !arg.starts_with("--")) {
            // Only the first bare word is the grid; a second one falls through to the unknown
            // option message.
            options.grid = arg;
        } else {
            return "unknown option " + arg;
        }
    }
    if (options.grid.empty() || options.out.empty()) {
        return "give a grid file and --out DIR";
    }
    // Combinations are checked after the loop, so the order of the options on the command line
    // does not matter.
    if (options.wait && !options.slurm) {
        return "--wait is for --slurm (a local sweep always waits)";
    }
    if (options.slurm && options.jobs > 0) {
        return "--jobs is for a local sweep (Slurm places the tasks)";
    }
    return "";
}

int sweep(int argc, char** argv) {
    SweepOptions options;
    if (const std::string wrong = parseSweep(argc, argv, options); !wrong.empty()) {
        return fail("sweep", wrong);
    }
    const auto text = readText(options.grid);
    if (!text) {
        return fail("sweep", "cannot read the grid " + options.grid);
    }
    std::string error;
    const auto grid = SweepGrid::parse(*text, options.grid, error);
    if (!grid) {
        return fail("sweep", error);
    }
    // The grid, the pack and Slurm are all checked before the first folder is made, so a mistake
    // in them leaves nothing behind.
    if (const auto missing = missingPackFolders(options.assets); !missing.empty()) {
        return fail("sweep", missingPackMessage(options.assets, missing));
    }
    if (options.slurm) {
        if (const std::string problem = SlurmRunner::problem(); !problem.empty()) {
            return fail("sweep", problem);
        }
    }
    std::error_code failure;
    const fs::path folder = fs::absolute(options.out, failure);
    // jobs.json marks a folder as holding a sweep. A second sweep in it would use the same job
    // names and mix its results with the earlier ones.
    if (fs::exists(folder / kJobsFile, failure)) {
        return fail("sweep", options.out + " already holds a sweep: give a new folder");
    }
    // A folder that already exists is no error here, so an existing one without a sweep is
    // accepted.
    fs::create_directories(folder, failure);
    if (failure) {
        return fail("sweep", "cannot make " + options.out + ": " + failure.message());
    }
    const fs::path pack = fs::absolute(options.assets, failure);
    if (!writePointTables(*grid, pack, folder, error)) {
        return fail("sweep", error);
    }
    const json jobs = jobsOf(*grid, pack, folder);
    const std::size_t count = jobs.at("jobs").size();
    // Must be on disk before any job starts, because each sweep-job reads its arguments from it.
    if (!writeJsonFile((folder / kJobsFile).string(), jobs)) {
        return fail("sweep", "cannot write " + (folder / kJobsFile).string());
    }
    if (options.slurm) {
        std::string jobId;
        if (!SlurmRunner::submit(folder.string(), static_cast<int>(count), options.wait, jobId, error)) {
            return fail("sweep", error);
        }
        std::printf("submitted the job array %s: %zu jobs into %s\n", jobId.c_str(), count, folder.c_str());
        if (!options.wait) {
            std::printf("once they have ended: quillmarsh simulate report %s\n", folder.c_str());
            return 0;
        }
        return printReport(folder.string());
    }
    std::vector<ChildCommand> commands;
    for (std::size_t i = 0; i < count; ++i) {
        // A local job goes through sweep-job too, so its arguments come from jobs.json and not
        // from a second copy built here.
        commands.push_back({{ownExecutable(), "simulate", "sweep-job", folder.string(), qm::format("%zu", i)},
                            (folder / (jobName(i) + ".log")).string(),
                            {}});
    }
    const std::vector<int> statuses = runAll(commands, jobsAtATime(options.jobs));
    // Statuses are matched to jobs by index. The first job with a non-zero status ends the sweep
    // with its log named, and no report is made.
    for (std::size_t i = 0; i < count; ++i) {
        if (statuses[i] != 0) {
            return fail("sweep", qm::format("%s (%s) failed; its output is in %s", jobName(i).c_str(),
                                            describeJob(jobs.at("jobs").at(i), grid->column).c_str(),
                                            commands[i].logPath.c_str()));
        }
    }
    return printReport(folder.string());
}

// Runs one job of a sweep folder in this process: its index is given, or Slurm's array index.
int sweepJob(int argc, char** argv) {
    // Slurm sets this variable for each task of a job array.
    const char* arrayIndex = std::getenv("SLURM_ARRAY_TASK_ID");
    // With argc 2 only the folder is given and the index must come from the environment; with argc
    // 3 the explicit index is used even inside an array task.
    if (argc < 2 || argc > 3 || (argc == 2 && arrayIndex == nullptr)) {
        return fail("sweep-job", "give the sweep folder and a job index (or run it as a Slurm array task)");
    }
    std::string error;
    const auto jobs = readJobs(argv[1], error);
    if (!jobs) {
        return fail("sweep-job", error);
    }
    const json& list = jobs->at("jobs");
    // For 12 jobs the range is 0 to 11. The size is made signed before 1 is taken off, so an empty
    // list gives an upper bound of -1 and not a huge unsigned number.
    const auto index =
        parseWholeNumber(argc == 3 ? argv[2] : arrayIndex, 0, static_cast<std::int64_t>(list.size()) - 1);
    if (!index) {
        return fail("sweep-job", qm::format("%s has no job %s", argv[1], argc == 3 ? argv[2] : arrayIndex));
    }
    std::vector<std::string> words = {ownExecutable(), "simulate"};
    for (const json& argument : list.at(static_cast<std::size_t>(*index)).at("arguments")) {
        words.push_back(argument.get<std::string>());
    }
    std::vector<char*> pointers;
    // The pointers are taken only once `words` is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    // execv finds the end of the argument list by this null pointer.
    pointers.push_back(nullptr);
    // On success this does not return: the simulation takes over the process, and its exit status
    // becomes the job's. The line below therefore runs only when the start failed.
    execv(pointers[0], pointers.data());
    return fail("sweep-job", "cannot start " + words[0]);
}

}  // namespace

std::optional<json> sweepReport(const std::string& folder, std::string& error) {
    const auto jobs = readJobs(folder, error);
    if (!jobs) {
        return std::nullopt;
    }
    const std::string column = jobs->value("column", "");
    // Keyed by the point's index, so the report follows the grid's order of values, and a value
    // given twice stays two points. Within a point the policies come out sorted by name, not in
    // grid order.
    std::map<std::pair<std::size_t, std::string>, std::vector<SimulationSummary>> groups;
    std::map<std::size_t, std::string> values;
    std::vector<std::string> missing;
    const json& list = jobs->at("jobs");
    for (std::size_t i = 0; i < list.size(); ++i) {
        values[list.at(i).at("point").get<std::size_t>()] = list.at(i).at("value").get<std::string>();
        std::string unread;
        // A summary that exists but cannot be parsed counts as missing as well. The reason in
        // `unread` is dropped, and the job is named instead.
        auto summary = readSummaryFile((fs::path(folder) / (jobName(i) + ".json")).string(), unread);
        if (!summary) {
            missing.push_back(jobName(i) + " (" + describeJob(list.at(i), column) + ")");
            continue;
        }
        groups[{list.at(i).at("point").get<std::size_t>(), list.at(i).at("policy").get<std::string>()}]
            .push_back(std::move(*summary));
    }
    // One missing job withholds the whole report, as a spread over fewer seeds would look like a
    // full one. All missing jobs are collected first, so the message lists them together.
    if (!missing.empty()) {
        error = qm::format("%s: %zu of %zu jobs have no result, so there is no report: ", folder.c_str(),
                           missing.size(), list.size());
        for (std::size_t i = 0; i < missing.size(); ++i) {
            error += (i == 0 ? "" : ", ") + missing[i];
        }
        return std::nullopt;
    }
    json points = json::array();
    for (const auto& [key, summaries] : groups) {
        const RunSpread spread = spreadOf(summaries);
        const std::string& pointValue = values[key.first];
        // The text and the JSON come from the same spread, so the terminal and report.json agree.
        printSpread(stdout, qm::format("%s %s, %s", column.c_str(), pointValue.c_str(), key.second.c_str()),
                    spread);
        points.push_back({{"value", pointValue}, {"policy", key.second}, {"spread", spreadToJson(spread)}});
    }
    return json{{"table", jobs->value("table", "")},
                {"column", column},
                {"game_seconds", jobs->value("game_seconds", 0.0)},
                {"points", points}};
}

int sweepCommand(int argc, char** argv) {
    const std::string verb = argv[0];
    if (verb == "sweep") {
        return sweep(argc, argv);
    }
    if (verb == "sweep-job") {
        return sweepJob(argc, argv);
    }
    // Any verb other than the two above is handled as the report.
    if (argc != 2) {
        return fail("report", "give the sweep folder");
    }
    return printReport(argv[1]);
}
