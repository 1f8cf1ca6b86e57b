#pragma once

#include <cstdint>
#include <random>

namespace qm {

// The one random generator of the process. Nothing else draws random numbers, so a fixed seed
// reproduces a whole run.
class Random {
public:
    static std::mt19937& engine();
    static void seed(std::uint32_t value);
    // Uniform integer in the closed range [low, high]; low when high < low.
    static int uniform(int low, int high);
};

}  // namespace qm
