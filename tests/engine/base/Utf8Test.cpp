/*
 * Checks UTF-8 decoding and encoding against fixed byte strings. Malformed input becomes
 * replacement characters while the valid text around it survives, and one code point of each
 * length from one to four bytes must encode and decode back unchanged.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

struct Utf8Case {
    const char* name;
    // A std::string carries its length, so the case with an embedded nul keeps all 3 bytes.
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8Test, DecodesValidTextAndReplacesEveryMalformedSequence) {
    const char32_t R = kReplacementCharacter;
    // Malformed bytes are replaced one by one, not once per sequence: ED A0 80 gives three
    // replacements.
    const Utf8Case cases[] = {
        {"ascii", "abc", U"abc"},
        {"two-byte", "\xC3\xA9", U"\u00E9"},
        {"hangul", "\xED\x95\x9C", U"\uD55C"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", {U'a', R, U'z'}},
        {"truncated at end", "ab\xE2\x82", {U'a', U'b', R, R}},
        {"lead without continuation", "\xC3z", {R, U'z'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead byte", "\xFF", {R}},
        {"embedded nul kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8Test, EncodesEveryLengthAndRoundTrips) {
    const std::u32string codes = U"a\u00E9\uD55C\U0001F600";
    std::string bytes;
    for (const char32_t code : codes) {
        appendUtf8(bytes, code);
    }
    EXPECT_EQ(bytes, "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80");
    EXPECT_EQ(decodeUtf8(bytes), codes);
}

}  // namespace
}  // namespace qm
