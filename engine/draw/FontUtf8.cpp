#include "engine/draw/FontUtf8.h"

#include <cstdint>

namespace qm {

namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0u) == 0x80u;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0u) == 0xC0u) {
            length = 2;
            code = lead & 0x1Fu;
            minimum = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            length = 3;
            code = lead & 0x0Fu;
            minimum = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            length = 4;
            code = lead & 0x07u;
            minimum = 0x10000;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            valid = isContinuation(next);
            code = (code << 6) | (next & 0x3Fu);
        }
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (valid) {
            out.push_back(code);
            i += length;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
        }
    }
    return out;
}

bool isBreakAnywhere(char32_t code) {
    return (code >= 0x1100 && code <= 0x11FF)        // Hangul jamo
           || (code >= 0x2E80 && code <= 0x9FFF)     // CJK radicals, punctuation, kana, ideographs
           || (code >= 0xA960 && code <= 0xA97F)     // Hangul jamo extended A
           || (code >= 0xAC00 && code <= 0xD7FF)     // Hangul syllables, jamo extended B
           || (code >= 0xF900 && code <= 0xFAFF)     // CJK compatibility ideographs
           || (code >= 0xFF00 && code <= 0xFFEF)     // full-width forms
           || (code >= 0x20000 && code <= 0x3FFFF);  // supplementary ideographs
}

}  // namespace qm
