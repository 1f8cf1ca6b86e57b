/*
 * Turns text into numbers in two manners: the lenient functions take a leading number and fall
 * back to 0, while the others want the full text to match and return nothing otherwise. The strict
 * integer functions share one template.
 */
#include "engine/base/NumberParse.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>
#include <system_error>

namespace qm {
namespace {

// The cast matters because isspace is undefined for negative char values.
bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars reads a minus but not a plus, so a plus is removed here. "+-5" is refused, as it
// would otherwise pass as -5.
template <class Int>
std::optional<Int> parseStrict(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int parseIntLenient(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps long digit runs from overflowing, yet leaves room
        // for INT_MIN after negation.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-value < INT_MIN ? INT_MIN : -value);
    }
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

std::optional<int> parseIntStrict(std::string_view text) {
    return parseStrict<int>(text);
}

std::optional<std::int64_t> parseInt64Strict(std::string_view text) {
    return parseStrict<std::int64_t>(text);
}

float parseFloatLenient(std::string_view text) {
    // strtof needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    return std::strtof(copy.c_str(), nullptr);
}

std::optional<std::uint8_t> parseHexByte(std::string_view twoDigits) {
    unsigned value = 0;
    const char* end = twoDigits.data() + twoDigits.size();
    const auto [stop, error] = std::from_chars(twoDigits.data(), end, value, 16);
    // from_chars stops at the first bad character, so "0x" reads 0 but fails the end check.
    if (twoDigits.size() != 2 || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace qm
