// The decimal arithmetic against GMP on random well-formed operands of 1 to 80 digits.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "game/core/GameTeardown.h"
#include "game/toolkit/GameMath.h"

namespace {

// Owns one GMP integer for its lifetime: both constructors initialise it and the destructor clears
// it. Copying is deleted because a copied mpz_t would share its digit storage and be cleared
// twice.
class Big {
public:
    // The base is given as 10, so leading zeros such as those in "005" do not turn the text into
    // octal.
    explicit Big(const std::string& decimal) { mpz_init_set_str(value_, decimal.c_str(), 10); }
    Big() { mpz_init(value_); }
    ~Big() { mpz_clear(value_); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;

    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }
    std::string str() const {
        // mpz_sizeinbase counts digits only; the two extra bytes are for a minus sign and the
        // terminating zero.
        std::vector<char> buffer(mpz_sizeinbase(value_, 10) + 2);
        mpz_get_str(buffer.data(), 10, value_);
        return buffer.data();
    }

private:
    mpz_t value_;
};

// Draws operand texts from one generator with a fixed seed. Each test has a fixture of its own and
// so starts the sequence afresh, which makes a failure repeatable and independent of the other
// tests.
class Operands {
public:
    // Digits without leading zeros ("0" only as itself).
    std::string integer(int digits) {
        // A single digit may be 0, but a longer number starts with 1 to 9. The comparison under
        // test looks at length first, so a leading zero would make it disagree with GMP.
        std::string s = digits == 1 ? std::string(1, digit(0)) : std::string(1, digit(1));
        while (static_cast<int>(s.size()) < digits) {
            s.push_back(digit(0));
        }
        return s;
    }
    std::string integer() { return integer(length(1, 80)); }
    // An integer, or a whole part (possibly "0") with a point and 1 to 20 fraction digits.
    std::string decimal(int& fractionDigits) {
        fractionDigits = 0;
        std::string s = integer(length(1, 40));
        // Two draws in three get a fraction; the rest stay whole numbers with fractionDigits at 0.
        if (length(0, 2) != 0) {
            fractionDigits = length(1, 20);
            s.push_back('.');
            for (int i = 0; i < fractionDigits; ++i) {
                s.push_back(digit(0));
            }
        }
        return s;
    }
    // Half the pairs share a length, so the digit-by-digit paths are taken as often as the
    // length shortcuts.
    std::pair<std::string, std::string> pair() {
        const int la = length(1, 80);
        const int lb = length(0, 1) ? la : length(1, 80);
        std::string a = integer(la);
        // One pair in ten is the same number twice. Random long operands would hardly ever be
        // equal, and the zero difference and the result 3 of the comparison would go untested.
        std::string b = length(0, 9) == 0 ? a : integer(lb);
        return {a, b};
    }
    int length(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

private:
    char digit(int lowest) { return static_cast<char>('0' + length(lowest, 9)); }
    std::mt19937 rng_{0x5eed};
};

constexpr int kRounds = 3000;

std::string calc(const std::string& a, const std::string& b, eTEXT_CALCULATOR op) {
    return GameMath::getShareGameMath()->fnTextNumberCalculator(a, b, op);
}

class GameMathOracleTest : public ::testing::Test {
protected:
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }
    Operands operands_;
};

TEST_F(GameMathOracleTest, AddSubtractAndCompareAgreeWithGmp) {
    for (int i = 0; i < kRounds; ++i) {
        const auto [a, b] = operands_.pair();
        const Big x(a);
        const Big y(b);
        Big sum;
        mpz_add(sum.get(), x.get(), y.get());
        ASSERT_EQ(calc(a, b, CALC_ADD), sum.str()) << a << " + " << b;

        const int order = mpz_cmp(x.get(), y.get());
        // fnTextNumberNegativeCheck answers 1 when the first number is greater, 2 when it is
        // smaller and 3 when they are equal, while mpz_cmp gives only a sign.
        const int expectedOrder = order > 0 ? 1 : order < 0 ? 2 : 3;
        ASSERT_EQ(GameMath::getShareGameMath()->fnTextNumberNegativeCheck(a, b), expectedOrder)
            << a << " vs " << b;

        Big difference;
        mpz_sub(difference.get(), x.get(), y.get());
        // A subtraction that would go below zero returns the first operand unchanged, so 5 - 7 is
        // expected to give 5 and GMP's negative difference is not used.
        ASSERT_EQ(calc(a, b, CALC_SUBTRACT), order < 0 ? a : difference.str()) << a << " - " << b;
    }
}

TEST_F(GameMathOracleTest, IntegerProductsAgreeWithGmp) {
    for (int i = 0; i < kRounds; ++i) {
        const auto [a, b] = operands_.pair();
        Big product;
        // The temporary operands live until the end of the full statement, so the pointers from
        // get() stay valid for the whole call.
        mpz_mul(product.get(), Big(a).get(), Big(b).get());
        ASSERT_EQ(calc(a, b, CALC_MULTIPLY), product.str()) << a << " x " << b;
    }
}

// Long factors of nines put the largest sums into every column, on both sides of the point where
// a column's sum of limb products is folded (1,024 limbs of eight digits).
TEST_F(GameMathOracleTest, LongProductsOfNinesAgreeWithGmp) {
    // 8184 digits fill 1,023 limbs, 8185 to 8192 digits need 1,024, and 8193 needs 1,025, so these
    // lengths lie just below, at and just above the fold.
    for (const int digits : {143, 144, 145, 153, 154, 300, 500, 8184, 8185, 8192, 8193, 8200}) {
        const std::string nines(static_cast<std::size_t>(digits), '9');
        // The partners are nines of equal length, a random number of equal length, and forty
        // nines, which make a short factor of five limbs against a long one.
        for (const std::string& other : {nines, operands_.integer(digits), std::string(40, '9')}) {
            Big product;
            mpz_mul(product.get(), Big(nines).get(), Big(other).get());
            ASSERT_EQ(calc(nines, other, CALC_MULTIPLY), product.str()) << digits << " digits x " << other;
        }
    }
}

TEST_F(GameMathOracleTest, DecimalProductsAreTruncatedExactly) {
    // Dropping the point multiplies the number by ten for each fraction digit. For 2.5 x 2.5 this
    // gives 25 x 25 = 625, and dividing by 10 to the power 1 + 1 leaves 6, the truncated product.
    auto withoutPoint = [](std::string s) {
        std::erase(s, '.');
        return s;
    };
    for (int i = 0; i < kRounds; ++i) {
        int fa = 0;
        int fb = 0;
        const std::string a = operands_.decimal(fa);
        const std::string b = operands_.decimal(fb);
        Big product;
        mpz_mul(product.get(), Big(withoutPoint(a)).get(), Big(withoutPoint(b)).get());
        Big scale;
        mpz_ui_pow_ui(scale.get(), 10, static_cast<unsigned long>(fa + fb));
        Big truncated;
        // Division that truncates simply cuts the fraction off, with no rounding: 6.25 and 6.99
        // would both give 6.
        mpz_tdiv_q(truncated.get(), product.get(), scale.get());
        ASSERT_EQ(calc(a, b, CALC_MULTIPLY), truncated.str()) << a << " x " << b;
    }
}

TEST_F(GameMathOracleTest, QuotientsAgreeWithGmp) {
    for (int i = 0; i < kRounds; ++i) {
        const std::string a = operands_.integer();
        // Short divisors as often as long ones: the game divides by small numbers too.
        std::string b =
            operands_.length(0, 1) ? operands_.integer(operands_.length(1, 12)) : operands_.integer();
        // The game's division answers "0" for a zero divisor. GMP stops the program on one, so
        // this case must leave the round before mpz_tdiv_q. One-digit divisors make it turn up.
        if (b == "0") {
            ASSERT_EQ(calc(a, b, CALC_DIVIDE), "0") << a;
            continue;
        }
        Big quotient;
        mpz_tdiv_q(quotient.get(), Big(a).get(), Big(b).get());
        ASSERT_EQ(calc(a, b, CALC_DIVIDE), quotient.str()) << a << " / " << b;
    }
}

}  // namespace
