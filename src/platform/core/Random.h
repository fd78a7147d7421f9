#pragma once
// Random numbers, seeded once per run (--seed for repeatable runs).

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
};

}  // namespace tf
