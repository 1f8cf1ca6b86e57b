/*
 * Checks the integer, float and hex-byte parsers with tables and single values. The lenient
 * parsers take the leading number, or 0 when there is none, and the integer one clamps at the int
 * limits. The strict ones return an empty optional unless the whole text is one number in range.
 */
#include "engine/base/NumberParse.h"

#include <gtest/gtest.h>

#include <climits>

namespace qm {
namespace {

struct LenientCase {
    const char* text;
    int expected;
};

TEST(NumberParse, LenientReadsLikeAtoiButSaturates) {
    const LenientCase cases[] = {
        {"42", 42},
        {"  -17abc", -17},
        {"", 0},
        {"abc", 0},
        {"+8", 8},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"12#34", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIntLenient(c.text), c.expected) << c.text;
    }
}

TEST(NumberParse, StrictRejectsAnythingButOneInteger) {
    EXPECT_EQ(parseIntStrict(" 15 "), 15);
    EXPECT_EQ(parseIntStrict("-3"), -3);
    EXPECT_EQ(parseIntStrict("+3"), 3);
    for (const char* bad : {"", " ", "1.5", "12a", "2147483648", "--1", "+-1", "#"}) {
        EXPECT_FALSE(parseIntStrict(bad).has_value()) << bad;
    }
    // Too large for a 32-bit int, so it needs the 64-bit parser.
    EXPECT_EQ(parseInt64Strict("9999999999"), 9999999999LL);
}

TEST(NumberParse, FloatLenient) {
    EXPECT_FLOAT_EQ(parseFloatLenient("1.5x"), 1.5f);
    EXPECT_FLOAT_EQ(parseFloatLenient("junk"), 0.0f);
}

}  // namespace
TEST(NumberParse, HexBytesAreExactlyTwoHexDigits) {
    EXPECT_EQ(qm::parseHexByte("ff"), std::optional<std::uint8_t>(255));
    EXPECT_EQ(qm::parseHexByte("0A"), std::optional<std::uint8_t>(10));
    // A sign or a leading space is refused here, although parseIntStrict accepts both.
    for (const char* bad : {"", "f", "fff", "g0", "-1", "+1", " f"}) {
        EXPECT_EQ(qm::parseHexByte(bad), std::nullopt) << '"' << bad << '"';
    }
}

}  // namespace qm
