/*
 * Turns a RunSpread, the percentiles of many runs, into JSON and into a text table. Both forms
 * walk the milestones first and the end values after them, and both take the seed count as the
 * number of runs. They differ on a percentile without a value: JSON gets null, while the text says
 * "not reached" for a milestone and 0 for an end value.
 */
#include "app/sim/SpreadReport.h"

#include "app/sim/Timeline.h"
#include "engine/base/Log.h"

using nlohmann::json;

namespace {

const char* const kFractionNames[] = {"p10", "p50", "p90"};
// The names are paired with the percentiles by index, so a fraction added to kSpreadFractions
// without a name here stops the build.
static_assert(std::size(kFractionNames) == kSpreadFractions.size());

json percentilesJson(const Percentiles& values) {
    json object = json::object();
    for (std::size_t i = 0; i < values.size(); ++i) {
        object[kFractionNames[i]] = values[i] ? json(*values[i]) : json(nullptr);
    }
    return object;
}

std::string seedsText(const std::vector<std::uint32_t>& seeds) {
    if (seeds.empty()) {
        return "no seeds";
    }
    // A single seed counts as consecutive, since the loop then compares nothing.
    bool consecutive = true;
    for (std::size_t i = 1; i < seeds.size(); ++i) {
        consecutive = consecutive && seeds[i] == seeds[i - 1] + 1;
    }
    // Seeds 3, 4, 5 give "seeds 3-5", while 3, 5, 6 give "seeds 3 5 6". The order counts too: 2, 1
    // is listed seed by seed.
    if (consecutive) {
        return seeds.size() == 1 ? qm::format("seed %u", seeds[0])
                                 : qm::format("seeds %u-%u", seeds.front(), seeds.back());
    }
    std::string text = "seeds";
    for (const std::uint32_t seed : seeds) {
        text += qm::format(" %u", seed);
    }
    return text;
}

}  // namespace

json spreadToJson(const RunSpread& spread) {
    json milestones = json::array();
    for (const RunSpread::MilestoneTimes& milestone : spread.milestones) {
        milestones.push_back({{"kind", milestoneKindName(milestone.kind)},
                              {"value", milestone.value},
                              {"reached", milestone.reached},
                              {"game_seconds", percentilesJson(milestone.seconds)}});
    }
    json end = json::object();
    for (const RunSpread::EndValue& value : spread.end) {
        end[value.name] = percentilesJson(value.value);
    }
    return {{"runs", spread.seeds.size()}, {"seeds", spread.seeds}, {"milestones", milestones}, {"end", end}};
}

void printSpread(std::FILE* out, const std::string& title, const RunSpread& spread) {
    std::fprintf(out, "%s: %zu runs, %s\n", title.c_str(), spread.seeds.size(),
                 seedsText(spread.seeds).c_str());
    std::fprintf(out, "  %-10s %-8s %-14s %-14s %-14s\n", "milestone", "reached", "p10", "p50", "p90");
    for (const RunSpread::MilestoneTimes& milestone : spread.milestones) {
        // The kind and value are joined first so that the pair is padded as one column.
        std::fprintf(out, "  %-10s %-8s",
                     qm::format("%s %d", milestoneKindName(milestone.kind), milestone.value).c_str(),
                     qm::format("%d/%zu", milestone.reached, spread.seeds.size()).c_str());
        for (const std::optional<double>& seconds : milestone.seconds) {
            std::fprintf(out, " %-14s", seconds ? gameTimeText(*seconds).c_str() : "not reached");
        }
        std::fputc('\n', out);
    }
    std::fputs("  at the end (p10 / p50 / p90):", out);
    for (const RunSpread::EndValue& value : spread.end) {
        std::fprintf(out, " %s %.4g / %.4g / %.4g;", value.name.c_str(), value.value[0].value_or(0.0),
                     value.value[1].value_or(0.0), value.value[2].value_or(0.0));
    }
    std::fputc('\n', out);
}
