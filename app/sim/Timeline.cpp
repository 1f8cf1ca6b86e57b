/*
 * Writes a simulation's CSV and works out the logarithms of its coin amounts. openCsv must succeed
 * before add has any effect. The header and the rows are built separately, so their columns must
 * be kept in the same order; both end with a loop over CoinFlows::kAll.
 */
#include "app/sim/Timeline.h"

#include <cmath>
#include <string_view>

#include "engine/base/Log.h"

namespace {

// Doubles hold 15 significant digits exactly; the rest of a long amount only moves its exponent.
constexpr std::size_t kLeadingDigits = 15;

std::string quoted(const std::string& amount) {
    return "\"" + amount + "\"";
}

}  // namespace

double amountLog10(const std::string& amount) {
    const std::size_t first = amount.find_first_not_of('0');
    // Empty text, zeros alone and text with anything but digits all give 0, so the logarithm below
    // never sees zero.
    if (first == std::string::npos || amount.find_first_not_of("0123456789") != std::string::npos) {
        return 0.0;
    }
    const std::string_view digits = std::string_view(amount).substr(first);
    const std::size_t lead = std::min(digits.size(), kLeadingDigits);
    const double leading = std::stod(std::string(digits.substr(0, lead)));
    // Each digit left out adds 1. "12345678901234567890" has 20 digits: log10(123456789012345) is
    // about 14.0915, and the 5 left out make 19.0915.
    return std::log10(leading) + static_cast<double>(digits.size() - lead);
}

bool Timeline::openCsv(const std::string& path) {
    std::string header =
        "game_seconds,playing,coins,coins_log10,coins_per_second,coins_per_second_log10,level,exp,"
        "highest_pet,open_tiles,purchases,merges";
    for (const CashFlow flow : CoinFlows::kAll) {
        header += std::string(",") + CoinFlows::name(flow);
    }
    return csv_.open(path, header);
}

void Timeline::add(double time, const GameReading* played, const CoinFlows& flows) {
    if (!csv_.isOpen()) {
        return;
    }
    std::string row = qm::format("%.0f,%d", time, played != nullptr ? 1 : 0);
    if (played != nullptr) {
        const GameReading& r = *played;
        row += qm::format(",%s,%.4f,%s,%.4f,%d,%s,%d,%d,%d,%d", quoted(r.coins).c_str(), amountLog10(r.coins),
                          quoted(r.coinsPerSecond).c_str(), amountLog10(r.coinsPerSecond), r.level,
                          quoted(r.exp).c_str(), r.highestPet, r.openTiles, r.purchases, r.merges);
    } else {
        // Keeps the ten reading columns in place but empty, so the flow totals after them stay
        // under their headings.
        row += ",,,,,,,,,,";
    }
    for (const CashFlow flow : CoinFlows::kAll) {
        row += "," + quoted(flows.total(flow));
    }
    csv_.row(row);
}
