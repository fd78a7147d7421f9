#pragma once
// The huntable kinds and a (kind, count) pair, used both as a tally entry and as a kill objective.

#include <cstdint>

#include "platform/scene/Registry.h"

enum class Species : std::int32_t {
    Fish = 0,
    Turtle = 1,
    Human = 2,
    BoatWithEnemy = 3,
    MainBoss = 4,
};
TF_ENUM(Species, "Fish", "Turtle", "Human", "BoatWithEnemy", "MainBoss")

/// Number of Species values.
inline constexpr int SpeciesCount = 5;

struct SpeciesData {
    Species SpeciesType = Species::Fish;
    /// In the tally: kills so far. In an objective: kills required.
    std::int32_t KillCount = 0;

    static void Reflect(tf::RecordBuilder<SpeciesData>& r) {
        r.Field("SpeciesType", &SpeciesData::SpeciesType);
        r.Field("KillCount", &SpeciesData::KillCount).Min(0);
    }
};
