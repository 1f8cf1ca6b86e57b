// Strings crossing to the Java host: the input as UTF-8 goes to UTF-16 and back, and read as UTF-16
// code units it goes to UTF-8 and back. Both round trips must keep what is well-formed and replace
// only what is not: UTF-8 comes back as the engine's own decoder reads it, UTF-16 with each unpaired
// surrogate replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/Utf8.h"
#include "engine/host/jni/JniJavaHost.h"
#include "tests/fuzz/FuzzRequire.h"

namespace {

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The units with every surrogate that is not part of a pair replaced.
std::u16string withPairsOnly(std::u16string_view units) {
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            out.push_back(units[i]);
            out.push_back(units[++i]);
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            out.push_back(static_cast<char16_t>(qm::kReplacementCharacter));
        } else {
            out.push_back(units[i]);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    std::string decoded;
    for (const char32_t code : qm::decodeUtf8(utf8)) {
        qm::appendUtf8(decoded, code);
    }
    qm::fuzz::require(qm::JniJavaHost::toUtf8(qm::JniJavaHost::toUtf16(utf8)) == decoded);

    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    qm::fuzz::require(qm::JniJavaHost::toUtf16(qm::JniJavaHost::toUtf8(units)) == withPairsOnly(units));
    return 0;
}
