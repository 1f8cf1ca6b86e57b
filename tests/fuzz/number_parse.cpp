// The engine's number parsing over any text, and over every two-byte piece of it as a hex byte. The
// readings must agree where their rules overlap: a strict int is what the lenient reading gives, and
// a strict 64-bit value within the int range is the strict int.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/NumberParse.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lenient = qm::parseIntLenient(text);
    const auto strict = qm::parseIntStrict(text);
    const auto wide = qm::parseInt64Strict(text);
    qm::parseFloatLenient(text);
    if (strict) {
        require(*strict == lenient);
        require(wide && *wide == *strict);
    }
    if (wide && *wide >= INT_MIN && *wide <= INT_MAX) {
        require(strict && *strict == *wide);
    }
    for (std::size_t i = 0; i + 2 <= text.size(); ++i) {
        qm::parseHexByte(text.substr(i, 2));
    }
    return 0;
}
