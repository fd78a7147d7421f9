#pragma once
// What every creature does with the scene's kill report (hunt/KillReport.h): checks before its
// first frame that the kill can be reported, and at its death reports it.

#include <string>

#include "hunt/HuntedKinds.h"
#include "platform/core/Component.h"

namespace CreatureKill {

/// Adds to `missing` (comma separated) the scene references a kill needs and the scene lacks:
/// the LevelReferences holder with its kill tally, and its blood effect when `needsBlood`.
void FindMissing(bool needsBlood, std::string& missing);

/// Logs one error naming the creature's object and `missing`; true when nothing is missing.
bool Check(const tf::Component& creature, const std::string& missing);

/// Counts the kill (completing the level when that meets the objective). A scene that lost its
/// tally meanwhile gets an error, not a crash.
void Report(const tf::Component& creature, Species kind);

/// Sets `holder` loose where it is (it keeps its place in the world) and switches it on, so its
/// audio sources play the kill's answer even when the creature vanishes; nothing when null.
void Sound(tf::SceneObject* holder);

/// Plays the scene's blood effect at the creature, when there is one.
void Bleed(tf::Component& creature);

}  // namespace CreatureKill
