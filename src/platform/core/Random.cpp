/*
 * Keeps one process-wide generator behind the static Random functions, so every draw advances the
 * same four words of state. A repeatable run therefore needs the same Seed and then the same calls
 * in the same order. Both Range overloads draw through Below, which may use up more than one
 * output.
 */
#include "platform/core/Random.h"

#include <random>
#include <utility>

namespace tf {

namespace {

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

struct Engine {
    std::array<std::uint64_t, 4> s{};
    void Seed(std::uint64_t seed) {
        // SplitMix advances `seed` by reference, so the four words differ and cannot all be zero,
        // a state Next could never leave.
        for (auto& word : s) word = SplitMix(seed);
    }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        // Saved before s[1] changes below; the xor steps depend on their order.
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Engine& TheEngine() {
    static Engine engine = [] {
        Engine e;
        e.Seed((std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
        return e;
    }();
    return engine;
}

// Uniform in [0, span) for 1 <= span <= 2^32: the high half of a 32x32-bit product, redrawing
// the low halves below 2^32 mod span, which would favour some results.
std::uint32_t Below(std::uint64_t span) {
    const auto bound = static_cast<std::uint32_t>(span);  // 0 stands for 2^32
    if (bound == 0) return static_cast<std::uint32_t>(TheEngine().Next() >> 32);
    // Unsigned negation gives 2^32 - bound, so this is 2^32 mod bound: for 6 it is 4, and low
    // halves 0 to 3 are redrawn.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        const std::uint64_t m = (TheEngine().Next() >> 32) * span;
        if (static_cast<std::uint32_t>(m) >= threshold) return static_cast<std::uint32_t>(m >> 32);
    }
}

}  // namespace

void Random::Seed(std::uint64_t seed) { TheEngine().Seed(seed); }

std::uint64_t Random::Next() { return TheEngine().Next(); }

std::array<std::uint64_t, 4> Random::State() { return TheEngine().s; }

int Random::Range(int min, int maxExclusive) {
    // Returns without a draw, leaving the state as it was.
    if (maxExclusive <= min) return min;
    // Widened first, as the span of the full int range overflows int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // 24 random bits over [0, 2^24] inclusive make both ends reachable.
    const std::uint32_t bits = Below((1u << 24) + 1);
    return min + (max - min) * (static_cast<float>(bits) / static_cast<float>(1u << 24));
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace tf
