/*
 * Draws from one shared Mersenne Twister, seeded from the system's random device on first use;
 * seed() restarts its sequence.
 */
#include "engine/base/Random.h"

namespace qm {

std::mt19937& Random::engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::seed(std::uint32_t value) {
    engine().seed(value);
}

int Random::uniform(int low, int high) {
    if (high < low) {
        return low;
    }
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(engine());
}

}  // namespace qm
