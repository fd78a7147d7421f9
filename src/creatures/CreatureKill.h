#pragma once
// What every creature does with the scene's references: checks before its first frame that the
// kill can be reported, and at its death counts the kill and completes the level when that meets
// the objective.

#include <string>

#include "gameplay/HuntedKinds.h"
#include "platform/core/Component.h"

namespace CreatureKill {

/// Adds to `missing` (comma separated) the scene references a kill needs and the scene lacks:
/// the LevelReferences holder with its kill tally, and its blood effect when `needsBlood`.
void FindMissing(bool needsBlood, std::string& missing);

/// Logs one error naming the creature's object and `missing`; true when nothing is missing.
bool Check(const tf::Component& creature, const std::string& missing);

/// KilledASpecie(kind), then CheckKillingIsDone, then LevelCompleted() on the active level when
/// the objective is met. A scene that lost its tally meanwhile gets an error, not a crash.
void Report(const tf::Component& creature, Species kind);

}  // namespace CreatureKill
