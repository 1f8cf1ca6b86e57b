/*
 * Turns what a simulation run found into text for people and for lookups by name. One table maps
 * milestone kinds to words in both directions. The printed summary goes from the run's options
 * through the milestones in their stored order to the final state and the coin totals, and it
 * formats times and milestones with the same helpers that are offered to other callers. Nothing
 * here changes the summary or keeps state between calls.
 */
#include "app/sim/SimulationSummary.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"

namespace {

// Both lookups below read this one table, so a name written with one is found again by the other.
// A new kind needs a row here and a case in milestoneText.
constexpr std::array<std::pair<Milestone::Kind, const char*>, 3> kKindNames = {{
    {Milestone::Kind::Level, "level"},
    {Milestone::Kind::Pet, "pet"},
    {Milestone::Kind::Tiles, "tiles"},
}};

}  // namespace

const char* milestoneKindName(Milestone::Kind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    // A kind without a row gives an empty string, never a null pointer, so the result can go
    // straight to a %s.
    return "";
}

// The match is exact and case-sensitive: "pet" is found, "Pet" and an empty string give nullopt.
std::optional<Milestone::Kind> milestoneKindNamed(const std::string& name) {
    for (const auto& [kind, known] : kKindNames) {
        if (name == known) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string milestoneText(const Milestone& milestone) {
    switch (milestone.kind) {
        case Milestone::Kind::Level:
            return qm::format("level %d", milestone.value);
        case Milestone::Kind::Pet:
            return qm::format("pet %d", milestone.value);
        case Milestone::Kind::Tiles:
            return qm::format("%d tiles", milestone.value);
    }
    return "";
}

// Splits the whole seconds by remainders: 93784.5 gives 1 day, then 7384 s left as 02:03:04, then
// .50 for the fraction. The day part is left out below 86400 s.
std::string gameTimeText(double seconds) {
    const auto whole = static_cast<std::int64_t>(seconds);
    const std::int64_t days = whole / 86400;
    const std::string clock = qm::format("%02" PRId64 ":%02" PRId64 ":%02" PRId64, whole % 86400 / 3600,
                                         whole % 3600 / 60, whole % 60);
    // Rounding can reach 100 hundredths, which would need a carry into the seconds. Capping at 99
    // avoids it: 59.996 rounds to 100 and prints as 00:00:59.99.
    const long hundredths = std::min(99L, std::lround((seconds - static_cast<double>(whole)) * 100.0));
    return (days > 0 ? qm::format("%" PRId64 " d ", days) + clock : clock) + qm::format(".%02ld", hundredths);
}

void printSummary(std::FILE* out, const SimulationSummary& summary) {
    std::fprintf(out, "policy %s, %s of game time\n", summary.run.policy.c_str(),
                 gameTimeText(summary.run.seconds).c_str());
    for (const Milestone& milestone : summary.milestones) {
        // A new profile starts with no pet and no tile: nothing reached yet.
        if (milestone.value == 0 && milestone.kind != Milestone::Kind::Level) {
            continue;
        }
        std::fprintf(out, "  %-15s %s\n", gameTimeText(milestone.time).c_str(),
                     milestoneText(milestone).c_str());
    }
    // The temporary string behind c_str() lives until the end of this whole statement, so fprintf
    // still reads valid text.
    std::fprintf(
        out, "the last pet (%d): %s\n", summary.lastPet,
        summary.lastPetTime ? ("reached at " + gameTimeText(*summary.lastPetTime)).c_str() : "not reached");
    const GameReading& end = summary.end;
    std::fprintf(out,
                 "at the end (the last frame, %s): %s coins, %s coins/s, level %d, highest pet %d, %d open "
                 "tiles, %d purchases, %d merges\n",
                 gameTimeText(summary.endTime).c_str(), end.coins.c_str(), end.coinsPerSecond.c_str(),
                 end.level, end.highestPet, end.openTiles, end.purchases, end.merges);
    std::string came = "coins from:";
    std::string went = "coins to:";
    // Each flow lands on exactly one of the two lines, sinks under "coins to" and the others under
    // "coins from".
    for (const CashFlow flow : CoinFlows::kAll) {
        std::string& line = CoinFlows::isSink(flow) ? went : came;
        line += qm::format(" %s %s,", CoinFlows::name(flow), summary.flows.total(flow).c_str());
    }
    // Each entry ends with a comma, so the last character of both lines is dropped. This counts on
    // each line having at least one flow; with none, the colon would go instead.
    came.pop_back();
    went.pop_back();
    std::fprintf(out, "%s\n%s\n", came.c_str(), went.c_str());
    if (summary.run.policy == "casual") {
        std::fprintf(out, "visits: %d\n", summary.visits);
    }
}
