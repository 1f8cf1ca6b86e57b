// Decimal-string arithmetic beside GMP doing the same work from and to decimal strings.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>
#include <vector>

#include "game/toolkit/GameMath.h"

namespace {

enum class Op { Add, Subtract, Multiply, Compare };

// Two random operands of the same length without leading zeros, the first larger, so a subtraction
// does its work. For a comparison the second differs from the first only in its last digit, so
// every digit is looked at.
struct Operands {
    std::string a;
    std::string b;
};

// The generator is seeded with the digit count, so both implementations work on identical operands
// for the same length and operation, run after run.
Operands operandsOf(int digits, Op op) {
    std::mt19937 rng(static_cast<unsigned>(digits));
    auto number = [&](char lead) {
        std::uniform_int_distribution<int> digit(0, 9);
        std::string s(1, lead);
        while (static_cast<int>(s.size()) < digits) {
            s.push_back(static_cast<char>('0' + digit(rng)));
        }
        return s;
    };
    // The leads 9 and 4 make the first operand larger whatever digits follow. Braces also fix the
    // order of the two draws, left to right.
    Operands o{number('9'), number('4')};
    if (op == Op::Compare) {
        o.b = o.a;
        // If a ends in 7, b ends in 0 and is already the smaller. If a ends in 0, b ends in 1 and
        // is larger, so the two are swapped.
        o.b.back() = o.a.back() == '0' ? '1' : '0';
        if (o.b.back() == '1') {
            std::swap(o.a, o.b);
        }
    }
    return o;
}

void ours(benchmark::State& state, Op op) {
    const Operands o = operandsOf(static_cast<int>(state.range(0)), op);
    for (auto _ : state) {
        if (op == Op::Compare) {
            benchmark::DoNotOptimize(GameMath::fnTextNumberNegativeCheck(o.a, o.b));
            continue;
        }
        const eTEXT_CALCULATOR calc = op == Op::Add        ? CALC_ADD
                                      : op == Op::Subtract ? CALC_SUBTRACT
                                                           : CALC_MULTIPLY;
        benchmark::DoNotOptimize(GameMath::fnTextNumberCalculator(o.a, o.b, calc));
    }
}

void gmp(benchmark::State& state, Op op) {
    const Operands o = operandsOf(static_cast<int>(state.range(0)), op);
    mpz_t x;
    mpz_t y;
    mpz_t r;
    mpz_inits(x, y, r, nullptr);
    // A product of two n-digit numbers has at most 2n digits; the two extra bytes hold a sign and
    // the terminator. For 20 digits that is 42 bytes.
    std::vector<char> buffer(2 * o.a.size() + 2);
    for (auto _ : state) {
        // Parsing stays inside the timed loop, because the other side also starts from strings in
        // each iteration. A comparison pays for it too.
        mpz_set_str(x, o.a.c_str(), 10);
        mpz_set_str(y, o.b.c_str(), 10);
        if (op == Op::Compare) {
            benchmark::DoNotOptimize(mpz_cmp(x, y));
            continue;
        }
        if (op == Op::Add) {
            mpz_add(r, x, y);
        } else if (op == Op::Subtract) {
            mpz_sub(r, x, y);
        } else {
            mpz_mul(r, x, y);
        }
        mpz_get_str(buffer.data(), 10, r);
        // Building the string keeps the conversion back from binary in the measured time.
        benchmark::DoNotOptimize(std::string(buffer.data()));
    }
    mpz_clears(x, y, r, nullptr);
}

}  // namespace

// The argument is the digit count read through state.range(0). Even at 20 digits both operands
// exceed an unsigned 64-bit integer, as the smaller is at least 4 followed by 19 zeros.
BENCHMARK_CAPTURE(ours, add, Op::Add)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(gmp, add, Op::Add)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(ours, subtract, Op::Subtract)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(gmp, subtract, Op::Subtract)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(ours, multiply, Op::Multiply)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(gmp, multiply, Op::Multiply)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(ours, compare, Op::Compare)->Arg(20)->Arg(60);
BENCHMARK_CAPTURE(gmp, compare, Op::Compare)->Arg(20)->Arg(60);
