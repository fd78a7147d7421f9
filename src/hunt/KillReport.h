#pragma once
// What a creature needs from the level it lives in, as interfaces the gameplay side implements:
// the shark it watches (the gameplay driver) and where its kill is counted (the scene's
// references with their kill tally and blood effect). Creatures find them with tf::FindFirst, so
// they include nothing of gameplay, and gameplay's level scripts may hold creatures.

#include <string>

#include "hunt/HuntedKinds.h"

namespace tf {
class SceneObject;
class Transform;
}  // namespace tf

/// The shark the creatures watch.
class ISharkWatch {
public:
    virtual ~ISharkWatch() = default;
    /// Null when the scene has none.
    virtual tf::SceneObject* Shark() const = 0;
};

/// Where a kill is reported.
class IKillReport {
public:
    virtual ~IKillReport() = default;
    /// Adds to `missing` (comma separated) what a kill needs and the scene lacks: the kill tally,
    /// and the blood effect when `needsBlood`.
    virtual void FindMissing(bool needsBlood, std::string& missing) const = 0;
    /// Plays the blood effect at `at`, when the scene has one.
    virtual void PlayBlood(tf::Transform& at) = 0;
    /// Counts the kill and completes the active level when that meets its objective; false when
    /// there is no tally to count it in.
    virtual bool CountKill(Species kind) = 0;
};
