/*
 * Parses the text of a sweep grid, one setting to a line, into a SweepGrid. Each line is cut into
 * words, the first being the setting and the rest its values, and they are checked as they are
 * read, so a mistake is reported with its line number. The order matters in one place: `values`
 * needs the column named by an earlier `parameter`. Whether the grid has both is tested only after
 * the last line.
 */
#include "app/sim/SweepGrid.h"

#include <sstream>

#include "app/script/StrictNumber.h"
#include "app/sim/Policy.h"
#include "app/sim/TableCheck.h"
#include "engine/base/Log.h"

namespace {

constexpr double kLongestHours = 90.0 * 24.0;
// Bounds a single range, not the total over all the words of a line.
constexpr std::int64_t kMostSeeds = 10000;

std::vector<std::string> wordsOf(const std::string& line) {
    // Everything from # on is dropped; without one, find gives npos and substr keeps the whole
    // line. "seeds 1-4 # quick" becomes "seeds" and "1-4", and a line with only a remark gives no
    // words.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

std::optional<std::uint32_t> seedOf(const std::string& text) {
    const auto seed = parseWholeNumber(text, 0, 0xFFFFFFFFLL);
    return seed ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*seed)) : std::nullopt;
}

// "1-4" or "1 2 3": false when a word is not a seed or a range runs backwards or too far.
bool parseSeeds(const std::vector<std::string>& words, std::vector<std::uint32_t>& seeds) {
    // A later seeds line replaces an earlier one and does not add to it.
    seeds.clear();
    for (const std::string& word : words) {
        const std::size_t dash = word.find('-');
        // Without a dash the whole word is taken, and first and last are the same seed.
        const auto first = seedOf(word.substr(0, dash));
        const auto last = dash == std::string::npos ? first : seedOf(word.substr(dash + 1));
        // The order is tested before the subtraction, which is unsigned and would wrap for a
        // backward range. "1-10000" passes with a difference of 9999, while "0-10000" is refused.
        if (!first || !last || *last < *first || *last - *first >= kMostSeeds) {
            return false;
        }
        // The counter is 64 bits wide because a range may end at 4294967295: a 32-bit one would
        // wrap to 0 there and the loop would not end.
        for (std::uint64_t seed = *first; seed <= *last; ++seed) {
            seeds.push_back(static_cast<std::uint32_t>(seed));
        }
    }
    return !seeds.empty();
}

}  // namespace

std::optional<SweepGrid> SweepGrid::parse(const std::string& text, const std::string& name,
                                          std::string& error) {
    SweepGrid grid;
    std::istringstream in(text);
    int number = 0;
    // Holds `number` by reference, so the message names the line being read at the time of the
    // call.
    const auto wrong = [&](const std::string& what) {
        error = qm::format("%s line %d: %s", name.c_str(), number, what.c_str());
        return std::nullopt;
    };
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> words = wordsOf(line);
        if (words.empty()) {
            continue;
        }
        // A copy, since the erase below shifts the other words down over the first one.
        const std::string key = words.front();
        words.erase(words.begin());
        if (words.empty()) {
            return wrong(key + " needs a value");
        }
        if (key == "parameter") {
            // Anything but exactly two words leaves the table null, which then leaves `cell`
            // empty, so one message covers a wrong count, an unknown table, an unknown column and
            // a text column.
            const TableSchema* table = words.size() == 2 ? gameTable(words[0]) : nullptr;
            const auto cell = table != nullptr ? table->cellOf(words[1]) : std::nullopt;
            if (!cell || *cell == TableSchema::Cell::Text) {
                std::string named;
                for (const std::string& word : words) {
                    named += (named.empty() ? "" : " ") + word;
                }
                return wrong("unknown parameter \"" + named +
                             "\": give a table and one of its number columns, e.g. petdata.csv get_timer");
            }
            grid.table = words[0];
            grid.column = words[1];
        } else if (key == "values") {
            if (grid.table.empty()) {
                return wrong("values come after the parameter");
            }
            // Both lookups succeed here: the table and column are set together, and only after the
            // same lookups passed.
            const TableSchema::Cell cell = *gameTable(grid.table)->cellOf(grid.column);
            for (const std::string& value : words) {
                if (!cellHolds(cell, value)) {
                    return wrong("\"" + value + "\" is not a value of " + grid.column);
                }
            }
            grid.values = words;
        } else if (key == "policies") {
            for (const std::string& policy : words) {
                if (!Policy::named(policy)) {
                    return wrong("unknown policy \"" + policy + "\"");
                }
            }
            grid.policies = words;
        } else if (key == "seeds") {
            if (!parseSeeds(words, grid.seeds)) {
                return wrong("seeds takes seed numbers or ranges such as 1-4");
            }
        } else if (key == "hours" || key == "days") {
            // Hours are what is stored: "days 1.5" becomes 36. Dividing the limit by the unit
            // makes it 90 for days and 2160 for hours.
            const double unit = key == "days" ? 24.0 : 1.0;
            const auto value =
                words.size() == 1 ? parseDecimalNumber(words[0], 0.0, kLongestHours / unit) : std::nullopt;
            // The parser's range starts at 0, so zero has to be refused separately.
            if (!value || !(*value > 0.0)) {
                return wrong(key + " takes a positive number up to 90 days of game time");
            }
            grid.hours = *value * unit;
        } else if (key == "every") {
            const auto minutes = words.size() == 1 ? parseWholeNumber(words[0], 1, 1440) : std::nullopt;
            if (!minutes) {
                return wrong("every takes whole minutes from 1 to 1440");
            }
            grid.everyMinutes = static_cast<int>(*minutes);
        } else {
            return wrong("unknown setting \"" + key + "\"");
        }
    }
    // Only these two are required; a grid that leaves out the other settings keeps the values
    // SweepGrid starts with.
    if (grid.table.empty() || grid.values.empty()) {
        error = name + ": a grid needs a parameter and its values";
        return std::nullopt;
    }
    return grid;
}
