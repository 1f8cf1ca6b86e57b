/*
 * Converts between UTF-8 bytes and code points. Decoding takes the length and first bits from the
 * lead byte, adds six bits per continuation byte, then checks the result; encoding picks the
 * length from the code point's size.
 */
#include "engine/base/Utf8.h"

#include <cstdint>

namespace qm {

namespace {

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0u) == 0x80u;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8Into(text, out);
    return out;
}

void decodeUtf8Into(std::string_view text, std::u32string& out) {
    out.clear();
    // A code point takes at least one byte, so this reservation is always enough.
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
        // The smallest value that needs this length; anything lower is an overlong form, such as
        // C0 80 for zero.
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
        // Length stays 0 for a stray continuation byte or a lead of F8 and above. The bounds check
        // comes before any read past the lead.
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
            // Skips only the lead, so a valid character after a broken sequence survives: E2 82 41
            // gives two replacements, then "A".
            ++i;
        }
    }
}

// The code point is not checked here. For example, 20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

}  // namespace qm
