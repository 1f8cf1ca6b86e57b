#pragma once

#include <cstdint>
#include <random>

namespace qm {

// The random generators of the process, both seeded by seed(): the game's stream, from which every
// rule of the game draws, and the decoration's, from which only what is drawn and never read by a
// rule draws (fish, coin flights, where an idle animation starts). Decoration is computed only when
// something is drawn, so it draws a different count of numbers headless and in a window; on a
// stream of its own it leaves the game's draws, and so every game outcome, the same in both.
class Random {
public:
    static std::mt19937& engine();
    static std::mt19937& decoration();
    static void seed(std::uint32_t value);
    // Uniform integer in the closed range [low, high] of the game's stream; low when high < low.
    static int uniform(int low, int high);
    // The same from the decoration's stream.
    static int decorationUniform(int low, int high);
};

}  // namespace qm
