#pragma once
// Random numbers, seeded once per run (--seed for repeatable runs).
//
// The generator and its distributions are the project's own, so that a seed gives the same
// numbers on every host, bit for bit: xoshiro256** (64-bit output), its four words of state filled
// from the seed by splitmix64. Range(int) takes the high 32 bits of one output and maps them by
// multiplication, redrawing the few values that would bias the result; Range(float) draws an
// integer in [0, 2^24] that way and scales it.

#include <array>
#include <cstdint>

namespace tf {

class Random {
public:
    static void Seed(std::uint64_t seed);
    /// Integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// Float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Float in [0, 1].
    static float Value();

    /// The generator's state (for digests of a run's state).
    static std::array<std::uint64_t, 4> State();
    /// The next raw 64-bit output.
    static std::uint64_t Next();
};

}  // namespace tf
