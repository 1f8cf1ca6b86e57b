#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers as a person writes them on a command line or in a script: decimal digits only, with one
// decimal point where a fraction is allowed (at least one digit beside it), within a closed range.
// Signs, blanks, exponents, base prefixes and trailing characters are refused, never read in part.
std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t low, std::int64_t high);
std::optional<double> parseDecimalNumber(std::string_view text, double low, double high);
