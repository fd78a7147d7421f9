#pragma once
// Picks a random element of a sequence without repeating the previous pick: the pick is swapped
// to the front, where the next draw (from index 1 on) cannot reach it.

#include <array>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

class RandomizeSequence {
public:
    template <class T, std::size_t N>
    static void GetRandomizedValue(T (&objArray)[N], T& GetValue) {
        Pick(std::span<T>(objArray), GetValue);
    }
    template <class T, std::size_t N>
    static void GetRandomizedValue(std::array<T, N>& objArray, T& GetValue) {
        Pick(std::span<T>(objArray), GetValue);
    }
    template <class T>
    static void GetRandomizedValue(std::vector<T>& objList, T& GetValue) {
        Pick(std::span<T>(objList), GetValue);
    }

private:
    template <class T>
    static void Pick(std::span<T> items, T& out) {
        if (items.size() < 2) {
            tf::Log::Error("At least 2 elements are needed to get randomize value!");
            // An empty sequence has nothing to give: the result is left as it was.
            if (!items.empty()) out = items[0];
            return;
        }
        const auto i = static_cast<std::size_t>(tf::Random::Range(1, static_cast<int>(items.size())));
        out = items[i];
        items[i] = std::move(items[0]);
        items[0] = out;
    }
};
