/*
 * Pins the results of GameMath with fixed examples: arithmetic and comparison on numbers held as
 * decimal text, the phone values kept by the singleton, random draws, an angle between points, and
 * the mapping from design positions to the screen. The text arithmetic goes through the calc
 * helper, with one operation value choosing what is done to both operands. Random tests seed the
 * shared generator first, and screen tests set the design resolution and then the frame size,
 * because the results are derived from both. Singletons and engine are reset after each test, so
 * no seed, frame or phone value is carried over.
 */
#include "game/toolkit/GameMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "game/core/GameTeardown.h"

namespace {

struct CalcCase {
    const char* a;
    const char* b;
    const char* expected;
};

// The operation is a plain int so that a test can also pass values that have no enumerator. The
// expected field is not read here, which is why some callers leave it empty.
std::string calc(const CalcCase& c, int op) {
    return GameMath::getShareGameMath()->fnTextNumberCalculator(c.a, c.b, static_cast<eTEXT_CALCULATOR>(op));
}

class GameMathTest : public ::testing::Test {
protected:
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }
};

TEST_F(GameMathTest, AdditionKeepsOperandWidthAndCarries) {
    // An empty first operand gives "0" whatever the second is, and an empty second one returns the
    // first. Leading zeros are kept, as in 007 + 1 = 008. A character that is not a digit counts
    // as 0 in its column, so 1a + 5 is 10 + 5 = 15.
    const CalcCase cases[] = {
        {"999", "1", "1000"}, {"600", "25", "625"}, {"0", "0", "0"}, {"9", "9", "18"},
        {"1", "999", "1000"}, {"", "5", "0"},       {"5", "", "5"},  {"007", "1", "008"},
        {"1a", "5", "15"},    {"x", "y", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc(c, CALC_ADD), c.expected) << c.a << " + " << c.b;
    }
}

TEST_F(GameMathTest, SubtractionNeverGoesBelowZero) {
    // When the second number is larger the first comes back unchanged: 5 - 7 gives 5 and 1 - 100
    // gives 1. Equal numbers give a single "0", not a row of zeros.
    const CalcCase cases[] = {
        {"1000", "1", "999"}, {"5", "7", "5"}, {"42", "42", "0"}, {"100", "100", "0"},  {"100", "1", "99"},
        {"1", "100", "1"},    {"", "5", "0"},  {"5", "", "5"},    {"1000", "999", "1"}, {"0", "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc(c, CALC_SUBTRACT), c.expected) << c.a << " - " << c.b;
    }
    // Operation values outside the four named ones subtract.
    for (const int op : {-1, 4, 99}) {
        EXPECT_EQ(calc({"1000", "1", ""}, op), "999") << op;
        EXPECT_EQ(calc({"5", "7", ""}, op), "5") << op;
    }
}

// The arithmetic takes eight columns at a time: carries and borrows that cross a group of eight,
// numbers exactly one group long, and a character that is not a digit inside a group.
TEST_F(GameMathTest, ColumnsCarryAndBorrowAcrossGroupsOfEight) {
    // 99999999 + 1 overflows a full group and needs a ninth digit, while 9999999 + 1 grows within
    // its group. In 1234a678 the letter reads as 0, so the sum is 12340678 + 1 = 12340679. The
    // leading zeros of the sixteen-digit case survive the carry between its two groups.
    const CalcCase sums[] = {
        {"99999999", "1", "100000000"},
        {"9999999", "1", "10000000"},
        {"999999999999999999", "1", "1000000000000000000"},
        {"1", "9999999999999999", "10000000000000000"},
        {"12345678", "87654321", "99999999"},
        {"0000000099999999", "1", "0000000100000000"},
        {"1234a678", "1", "12340679"},
        {"99999999x", "1", "999999991"},
    };
    for (const auto& c : sums) {
        EXPECT_EQ(calc(c, CALC_ADD), c.expected) << c.a << " + " << c.b;
    }
    // Taking 1 from a one followed by sixteen zeros borrows through two whole groups, and the
    // emptied top digit must vanish from the result.
    const CalcCase differences[] = {
        {"100000000", "1", "99999999"},
        {"10000000000000000", "1", "9999999999999999"},
        {"123456789012345678", "123456789012345677", "1"},
        {"100000000000000000", "99999999999999999", "1"},
        {"1234a678", "1", "12340677"},
    };
    for (const auto& c : differences) {
        EXPECT_EQ(calc(c, CALC_SUBTRACT), c.expected) << c.a << " - " << c.b;
    }
    // 99999999 squared is the largest product two groups of eight can make. In 12345678.9 x 10 the
    // point is dropped, giving 1234567890, and one digit is cut for the fraction, leaving
    // 123456789.
    const CalcCase products[] = {
        {"99999999", "99999999", "9999999800000001"},
        {"100000000", "100000000", "10000000000000000"},
        {"1234a678", "1", "12340678"},
        {"12345678.9", "10", "123456789"},
    };
    for (const auto& c : products) {
        EXPECT_EQ(calc(c, CALC_MULTIPLY), c.expected) << c.a << " x " << c.b;
    }
    EXPECT_EQ(GameMath::fnTextNumberNegativeCheck("12345678901234567", "12345678901234568"), 2);
    // The letter reads as 0, so both numbers have equal digits, yet the texts differ, and that
    // counts as greater, not equal.
    EXPECT_EQ(GameMath::fnTextNumberNegativeCheck("1234567890123456a", "12345678901234560"), 1);
    EXPECT_EQ(GameMath::fnTextNumberNegativeCheck("12345678901234567", "12345678901234567"), 3);
}

TEST_F(GameMathTest, MultiplicationTruncatesFractionsWithoutLeadingZeros) {
    // The digits are multiplied without their points and as many are cut off as both fractions
    // had: 600 x 1.5 becomes 600 x 15 = 9000 and then 900, and 7 x 0.5 becomes 35 and then 3. If
    // the cut takes every digit, as in 3 x 0.1, the result is "0" and not an empty text.
    const CalcCase cases[] = {
        {"12", "45", "540"},
        {"600", "1.5", "900"},
        {"7", "0.5", "3"},
        {"2.5", "2.5", "6"},
        {"10", "10", "100"},
        {"3", "0.1", "0"},
        {"100", "1.25", "125"},
        {"0", "120", "0"},
        {"12", "0", "0"},
        {"1000", "0.25", "250"},
        {"0.5", "0.5", "0"},
        {"5", "", "5"},
        {"", "5", "0"},
        {"99", "99", "9801"},
        {"1.999", "1", "1"},
        // Malformed factors keep the digit method's results: non-digits read as 0, and a fraction
        // count longer than the laid-out product is not cut.
        {"1a", "3", "30"},
        {"5", ".", "0"},
        {".", "5", "0"},
        {".1", ".1", "1"},
        {".5", ".5", "0"},
        {"1.2.3", "1", "123"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc(c, CALC_MULTIPLY), c.expected) << c.a << " x " << c.b;
    }
}

TEST_F(GameMathTest, DivisionIsExactForEveryLength) {
    // Zero divisors give "0", also when written as 000, and leading zeros on either side do not
    // change the quotient. 2147483648 is one more than a 32-bit int can hold, and the 22-digit
    // dividend is beyond 64 bits, so these rows fail if the division goes through a machine
    // integer. 12345678901 / 1234 has zeros inside its quotient, which must not be lost.
    const CalcCase cases[] = {
        {"500", "3", "166"},
        {"5", "10", "0"},
        {"100", "0", "0"},
        {"99", "100", "0"},
        {"100", "100", "1"},
        {"5", "", "5"},
        {"", "5", "0"},
        {"0", "7", "0"},
        {"0010", "5", "2"},
        {"10", "005", "2"},
        {"100", "000", "0"},
        {"12345678901", "1234", "10004602"},
        {"2147483648", "1", "2147483648"},
        {"1000000000000000000000", "7", "142857142857142857142"},
        {"98765432109876543210987654321", "123456789123456789", "800000006570"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calc(c, CALC_DIVIDE), c.expected) << c.a << " / " << c.b;
    }
}

TEST_F(GameMathTest, ComparisonByLengthThenDigits) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // An empty text compares as "0", so it equals both "0" and another empty text.
    const Case cases[] = {
        {"10", "9", 1},
        {"9", "10", 2},
        {"55", "55", 3},
        {"54", "55", 2},
        {"", "0", 3},
        {"0", "", 3},
        {"", "", 3},
        {"123", "124", 2},
        {"200", "199", 1},
        // Length decides before digits, so leading zeros make a number compare larger.
        {"010", "9", 1},
        // Different characters that read as the same digits count as greater.
        {"1a", "10", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMath::getShareGameMath()->fnTextNumberNegativeCheck(c.a, c.b), c.expected)
            << c.a << " vs " << c.b;
    }
}

TEST_F(GameMathTest, SingletonHoldsPhoneValuesUntilDestroyed) {
    GameMath* math = GameMath::getShareGameMath();
    EXPECT_EQ(math, GameMath::getShareGameMath());
    EXPECT_EQ(math->getPhoneDPI(), 0);
    EXPECT_EQ(math->getPhoneSize(), qm::Size(720, 1280));
    math->setPhoneDPI(420);
    math->setPhoneSize(qm::Size(1080, 2340));
    EXPECT_EQ(math->getPhoneDPI(), 420);
    EXPECT_EQ(math->getPhoneSize(), qm::Size(1080, 2340));

    // The old pointer is dead after this call, so the checks below fetch the singleton again. The
    // new instance starts from the defaults, a DPI of 0 and a size of 720 x 1280.
    GameMath::destroyShareGameMath();
    EXPECT_EQ(GameMath::getShareGameMath()->getPhoneDPI(), 0);
    EXPECT_EQ(GameMath::getShareGameMath()->getPhoneSize(), qm::Size(720, 1280));
}

TEST_F(GameMathTest, RandomStaysInClosedRangeAndReachesBothEnds) {
    qm::Random::seed(20240611);
    GameMath* math = GameMath::getShareGameMath();
    EXPECT_EQ(math->fnRandom(5, 5), 5);
    for (int i = 0; i < 50; ++i) {
        // With the bounds the wrong way round the first argument comes back each time, and no
        // value between the two is drawn.
        EXPECT_EQ(math->fnRandom(5, 2), 5);
    }
    bool sawLow = false;
    bool sawHigh = false;
    // For even draws the chance that 20,000 of them miss one given value out of 1,001 is about two
    // in a billion. The fixed seed makes the outcome the same on every run.
    for (int i = 0; i < 20000; ++i) {
        const int v = math->fnRandom(0, 1000);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 1000);
        sawLow = sawLow || v == 0;
        sawHigh = sawHigh || v == 1000;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST_F(GameMathTest, RandomDrawsOnlyFromTheSharedGenerator) {
    GameMath* math = GameMath::getShareGameMath();
    // Collects twenty single draws and then a shuffled order. If either function took numbers from
    // anywhere but qm::Random, the second run after the same seed would differ from the first.
    auto draw = [&] {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(math->fnRandom(-50, 50));
        }
        const std::vector<int> order = math->fnRandomNumber(0, 9);
        out.insert(out.end(), order.begin(), order.end());
        return out;
    };
    qm::Random::seed(7);
    const std::vector<int> first = draw();
    // The first run has moved the generator on, so it has to be seeded again before the second.
    qm::Random::seed(7);
    EXPECT_EQ(draw(), first);
}

TEST_F(GameMathTest, RandomNumberIsAPermutation) {
    qm::Random::seed(99);
    GameMath* math = GameMath::getShareGameMath();
    const std::pair<int, int> ranges[] = {{0, 0}, {0, 1}, {3, 9}, {-4, 4}, {0, 29}};
    for (const auto& [a, b] : ranges) {
        std::vector<int> order = math->fnRandomNumber(a, b);
        // Both ends belong to the range, hence the + 1: -4 to 4 has nine values. Comparing the
        // sorted result with the full run of values catches a missing number as well as a repeated
        // one.
        std::vector<int> expected(static_cast<std::size_t>(b - a + 1));
        std::iota(expected.begin(), expected.end(), a);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, expected) << a << ".." << b;
    }
    EXPECT_TRUE(math->fnRandomNumber(3, 2).empty());

    // Both orders of two candidates come up about equally often.
    int zeroFirst = 0;
    const int trials = 10000;
    for (int i = 0; i < trials; ++i) {
        zeroFirst += math->fnRandomNumber(0, 1).front() == 0 ? 1 : 0;
    }
    // About 5,000 of the 10,000 trials should begin with 0. The standard deviation is 50, so the
    // limits of 4,500 and 5,500 are ten deviations away and only a lopsided shuffle reaches them.
    EXPECT_GT(zeroFirst, trials * 45 / 100);
    EXPECT_LT(zeroFirst, trials * 55 / 100);
}

TEST_F(GameMathTest, DegreeUsesTheShortenedPiFactor) {
    struct Case {
        qm::Vec2 p;
        float expected;
    };
    const qm::Vec2 q{10, 20};
    // The values equal 180 minus the angle from q to p, with radians turned into degrees by 180 /
    // 3.1415. For p = (9, 20) the angle is pi, which becomes 180.0053, and the result is -0.0053
    // where exact pi would give 0.
    const Case cases[] = {
        {{11, 20}, 180.0f},     {{10, 21}, 89.997346f}, {{9, 20}, -0.0053088f},
        {{10, 19}, 270.00265f}, {{11, 21}, 134.99867f},
    };
    for (const auto& c : cases) {
        // The tolerance is far smaller than the 0.0027 degrees that the shortened pi adds at a
        // right angle, so a change to an exact factor shows up here.
        EXPECT_NEAR(GameMath::getShareGameMath()->fnDegreeOfPointInPoint(c.p, q), c.expected, 1e-4)
            << c.p.x << "," << c.p.y;
    }
}

// Adds a design resolution of 720 x 1280 to the base fixture and inherits its teardown. NO_BORDER
// scales by the larger of the two frame ratios, so the screen is filled and the overhang of the
// other axis is cropped.
class GameMathScreenTest : public GameMathTest {
protected:
    void SetUp() override {
        director().setDesignResolutionSize({720, 1280}, qm::ResolutionPolicy::NO_BORDER);
    }
    static qm::Director& director() { return qm::Director::getInstance(); }
};

TEST_F(GameMathScreenTest, ScaleShrinksOnlyBelowTheDesignFrame) {
    struct Case {
        qm::Size frame;
        float expected;
    };
    // The expected scale is the smaller ratio of visible to design size. A frame of 1080 x 2400 is
    // scaled by 2400 / 1280 = 1.875, which leaves 1080 / 1.875 = 576 of the 720 design units
    // visible across, and 576 / 720 = 0.8. Larger frames of the same shape stay at 1.
    const Case cases[] = {
        {{720, 1280}, 1.0f},  {{1080, 1920}, 1.0f}, {{1440, 2560}, 1.0f},
        {{540, 1280}, 0.75f}, {{720, 960}, 0.75f},  {{1080, 2400}, 0.8f},
    };
    for (const auto& c : cases) {
        director().setFrameSize(c.frame);
        EXPECT_FLOAT_EQ(GameMath::getShareGameMath()->fnScreenViewSizeScale(), c.expected)
            << c.frame.width << "x" << c.frame.height;
    }
}

TEST_F(GameMathScreenTest, DesignPositionsLandOnTheVisibleScreen) {
    GameMath* math = GameMath::getShareGameMath();
    const qm::Size frames[] = {{720, 1280}, {540, 1280}, {720, 960}, {1080, 2400}};
    for (const auto& frame : frames) {
        // The visible size and origin follow from the frame, so they are read again after each
        // change.
        director().setFrameSize(frame);
        const qm::Size visible = director().getVisibleSize();
        const qm::Vec2 origin = director().getVisibleOrigin();
        const qm::Vec2 centre = math->fnDisPlaySizeToPos(visible, {360, 640}, {720, 1280});
        EXPECT_FLOAT_EQ(centre.x, origin.x + visible.width / 2) << frame.width << "x" << frame.height;
        EXPECT_FLOAT_EQ(centre.y, origin.y + visible.height / 2) << frame.width << "x" << frame.height;
        const qm::Vec2 corner = math->fnDisPlaySizeToPos(visible, {720, 1280}, {720, 1280});
        EXPECT_FLOAT_EQ(corner.x, origin.x + visible.width);
        EXPECT_FLOAT_EQ(corner.y, origin.y + visible.height);
    }

    // A cropped frame has an origin; other frames map without it.
    director().setFrameSize({540, 1280});
    // The frame shows 540 of 720 units across, and the 180 cropped are split evenly, which puts
    // the visible left edge at 90.
    EXPECT_EQ(director().getVisibleOrigin(), qm::Vec2(90, 0));
    EXPECT_EQ(math->fnDisPlaySizeToPos({540, 1280}, {0, 0}, {720, 1280}), qm::Vec2(90, 0));
    // The frame is still the cropped one, but the size passed is not its visible size and no 90 is
    // added. Each axis is scaled alone: 50 / 100 x 100 = 50 and 50 / 100 x 200 = 100.
    EXPECT_EQ(math->fnDisPlaySizeToPos({100, 200}, {50, 50}, {100, 100}), qm::Vec2(50, 100));
}

}  // namespace
