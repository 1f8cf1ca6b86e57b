#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

// Reads like atoi: leading blanks, an optional sign, then digits up to the first non-digit; no digits
// give 0. Unlike atoi it never overflows: values beyond the int range saturate at INT_MIN / INT_MAX.
int parseIntLenient(std::string_view text);

// The whole text (blanks around it allowed) must be one decimal integer within the int range.
std::optional<int> parseIntStrict(std::string_view text);

// Same rules for 64-bit values.
std::optional<std::int64_t> parseInt64Strict(std::string_view text);

// Like atof on a leading decimal number ("1.5", "-3", "2e3"); no number gives 0.
float parseFloatLenient(std::string_view text);

// Exactly two hex digits ("ff", "0A") as a byte; none for anything else.
std::optional<std::uint8_t> parseHexByte(std::string_view twoDigits);

}  // namespace qm
