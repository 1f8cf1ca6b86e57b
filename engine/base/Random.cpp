/*
 * Keeps two separate process-wide generators and draws bounded integers from either. Each starts
 * from random_device, so runs differ until seed() restarts both from one value.
 */
#include "engine/base/Random.h"

namespace qm {

namespace {

// The decoration's stream starts elsewhere than the game's from the same seed.
constexpr std::uint32_t kDecorationSalt = 0x9e3779b9u;

int uniformOf(std::mt19937& generator, int low, int high) {
    // The distribution requires low <= high. An inverted range returns without drawing, so it
    // leaves the stream where it was.
    if (high < low) {
        return low;
    }
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(generator);
}

}  // namespace

std::mt19937& Random::engine() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::mt19937& Random::decoration() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void Random::seed(std::uint32_t value) {
    engine().seed(value);
    decoration().seed(value ^ kDecorationSalt);
}

int Random::uniform(int low, int high) {
    return uniformOf(engine(), low, high);
}

int Random::decorationUniform(int low, int high) {
    return uniformOf(decoration(), low, high);
}

}  // namespace qm
