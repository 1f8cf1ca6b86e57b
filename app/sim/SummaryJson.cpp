/*
 * Converts a run's summary to JSON and back, and moves JSON in and out of files. summaryFromJson
 * looks up the same keys that summaryToJson writes, so a key renamed, added or dropped on one side
 * has to change on the other. The readers use the JSON library's throwing accessors, and
 * summaryFromJson turns those exceptions into its error text. readSummaryFile chains the file
 * reader and the converter, so a caller gets either a whole summary or one message.
 */
#include "app/sim/SummaryJson.h"

#include <fstream>

using nlohmann::json;

namespace {

// The key is written even without a time, because summaryFromJson looks it up unconditionally and
// tests it for null.
json optionalSeconds(const std::optional<double>& seconds) {
    return seconds ? json(*seconds) : json(nullptr);
}

// Each side in the flows' own order, which an object's sorted keys would lose.
json coinTotals(const CoinFlows& flows, bool sinks) {
    json list = json::array();
    for (const CashFlow flow : CoinFlows::kAll) {
        if (CoinFlows::isSink(flow) == sinks) {
            list.push_back({{"name", CoinFlows::name(flow)}, {"coins", flows.total(flow)}});
        }
    }
    return list;
}

// False, with `error` naming it, when an entry names no flow of this side.
bool readCoinTotals(const json& list, bool sinks, CoinFlows& flows, std::string& error) {
    // A missing key or a value of another type throws here and is caught in summaryFromJson, which
    // calls this once for each side with the same `flows`.
    for (const json& entry : list) {
        const std::string name = entry.at("name").get<std::string>();
        const auto flow = CoinFlows::named(name);
        // A name that exists but belongs to the other side is refused too, so a source listed
        // under "sinks" is an error and not a silent move.
        if (!flow || CoinFlows::isSink(*flow) != sinks) {
            error = "unknown coin " + std::string(sinks ? "sink " : "source ") + entry.at("name").dump();
            return false;
        }
        const std::string amount = entry.at("coins").get<std::string>();
        // Digits only: "120" passes, while an empty string, "-5" and "1.5" stop here before they
        // reach the flows.
        if (amount.empty() || amount.find_first_not_of("0123456789") != std::string::npos) {
            error = "coins of " + name + " are not a whole number: " + entry.at("coins").dump();
            return false;
        }
        flows.add(*flow, amount);
    }
    return true;
}

}  // namespace

json summaryToJson(const SimulationSummary& summary) {
    const SimulationSummary::Run& run = summary.run;
    json milestones = json::array();
    for (const Milestone& milestone : summary.milestones) {
        milestones.push_back({{"kind", milestoneKindName(milestone.kind)},
                              {"value", milestone.value},
                              {"game_seconds", milestone.time}});
    }
    const GameReading& end = summary.end;
    return {
        {"options",
         {{"policy", run.policy},
          {"game_seconds", run.seconds},
          {"seed", run.seed},
          {"time_zone", run.timeZone},
          {"start", run.start},
          {"schedule", run.schedule},
          {"script", run.script},
          {"soak", run.soak},
          {"tables", run.tables}}},
        {"milestones", milestones},
        {"last_pet", {{"pet", summary.lastPet}, {"game_seconds", optionalSeconds(summary.lastPetTime)}}},
        {"end",
         {{"game_seconds", summary.endTime},
          {"coins", end.coins},
          {"coins_per_second", end.coinsPerSecond},
          {"level", end.level},
          {"exp", end.exp},
          {"highest_pet", end.highestPet},
          {"open_tiles", end.openTiles},
          {"purchases", end.purchases},
          {"merges", end.merges}}},
        {"coins",
         {{"sources", coinTotals(summary.flows, false)}, {"sinks", coinTotals(summary.flows, true)}}},
        {"visits", summary.visits},
    };
}

// Fills the summary field by field and returns it only at the end, so a failure part of the way
// through never hands out a half-filled one.
std::optional<SimulationSummary> summaryFromJson(const json& source, std::string& error) {
    SimulationSummary summary;
    try {
        const json& options = source.at("options");
        SimulationSummary::Run& run = summary.run;
        run.policy = options.at("policy").get<std::string>();
        run.seconds = options.at("game_seconds").get<double>();
        run.seed = options.at("seed").get<std::uint32_t>();
        run.timeZone = options.at("time_zone").get<std::string>();
        run.start = options.at("start").get<std::int64_t>();
        run.schedule = options.at("schedule").get<std::string>();
        run.script = options.at("script").get<std::string>();
        run.soak = options.at("soak").get<bool>();
        run.tables = options.at("tables").get<std::string>();
        for (const json& entry : source.at("milestones")) {
            const auto kind = milestoneKindNamed(entry.at("kind").get<std::string>());
            if (!kind) {
                error = "unknown milestone kind " + entry.at("kind").dump();
                return std::nullopt;
            }
            // The braces follow the order of Milestone's members (time, kind, value), which is not
            // the order of the keys in the JSON.
            summary.milestones.push_back(
                {entry.at("game_seconds").get<double>(), *kind, entry.at("value").get<int>()});
        }
        const json& lastPet = source.at("last_pet");
        summary.lastPet = lastPet.at("pet").get<int>();
        // Asking a null for a double would throw, so null is tested first and leaves lastPetTime
        // empty.
        if (!lastPet.at("game_seconds").is_null()) {
            summary.lastPetTime = lastPet.at("game_seconds").get<double>();
        }
        const json& end = source.at("end");
        summary.endTime = end.at("game_seconds").get<double>();
        GameReading& reading = summary.end;
        reading.coins = end.at("coins").get<std::string>();
        reading.coinsPerSecond = end.at("coins_per_second").get<std::string>();
        reading.level = end.at("level").get<int>();
        reading.exp = end.at("exp").get<std::string>();
        reading.highestPet = end.at("highest_pet").get<int>();
        reading.openTiles = end.at("open_tiles").get<int>();
        reading.purchases = end.at("purchases").get<int>();
        reading.merges = end.at("merges").get<int>();
        const json& coins = source.at("coins");
        // The sources are read first and a failure there skips the sinks, so `error` keeps the
        // first problem found.
        if (!readCoinTotals(coins.at("sources"), false, summary.flows, error) ||
            !readCoinTotals(coins.at("sinks"), true, summary.flows, error)) {
            return std::nullopt;
        }
        summary.visits = source.at("visits").get<int>();
    } catch (const json::exception& wrong) {
        // Reached for a missing key as well as for a value of the wrong type; the library's text
        // describes which.
        error = wrong.what();
        return std::nullopt;
    }
    return summary;
}

bool writeJsonFile(const std::string& path, const json& value) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << value.dump(2) << '\n';
    // Closing flushes what is still buffered, so a write that fails only at that point also shows
    // in the stream state returned below. A file that could not be opened has already set that
    // state.
    out.close();
    return static_cast<bool>(out);
}

std::optional<json> readJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // The last argument turns exceptions off: bad text comes back as a discarded value, which is
    // tested next.
    json parsed = json::parse(in, nullptr, false);
    if (parsed.is_discarded()) {
        error = path + " is not JSON";
        return std::nullopt;
    }
    return parsed;
}

std::optional<SimulationSummary> readSummaryFile(const std::string& path, std::string& error) {
    // This error already names the file, so it is passed on as it is; the one from summaryFromJson
    // does not, and gets the path put in front.
    const auto parsed = readJsonFile(path, error);
    if (!parsed) {
        return std::nullopt;
    }
    auto summary = summaryFromJson(*parsed, error);
    if (!summary) {
        error = path + " is not a simulation summary: " + error;
    }
    return summary;
}
