/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister, seeded from random_device
 * until Seed replaces that.
 */
#include "platform/core/Random.h"

#include <random>

namespace tf {

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both bounds, hence the -1: Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // 24 random bits over [0, 2^24] inclusive make both ends reachable.
    const auto bits = std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(Engine());
    // A draw of 2^23 is the midpoint: Range(2, 6) gives 4.
    return min + (max - min) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace tf
