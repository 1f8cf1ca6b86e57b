// The engine's number parsing over any text, and over every two-byte piece of it as a hex byte. The
// readings must agree where their rules overlap: a strict int is what the lenient reading gives, and
// a strict 64-bit value within the int range is the strict int.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/NumberParse.h"
#include "tests/fuzz/FuzzRequire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lenient = qm::parseIntLenient(text);
    const auto strict = qm::parseIntStrict(text);
    const auto wide = qm::parseInt64Strict(text);
    qm::parseFloatLenient(text);
    if (strict) {
        qm::fuzz::require(*strict == lenient);
        qm::fuzz::require(wide && *wide == *strict);
    }
    if (wide && *wide >= INT_MIN && *wide <= INT_MAX) {
        qm::fuzz::require(strict && *strict == *wide);
    }
    for (std::size_t i = 0; i + 2 <= text.size(); ++i) {
        qm::parseHexByte(text.substr(i, 2));
    }
    return 0;
}
