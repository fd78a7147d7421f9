/*
 * Ties a creature's death to the level's progress. Before moving, a creature gathers gaps with
 * FindMissing and hands them to Check, whose answer tells it whether it may swim; at death Report
 * does the counting. The LevelReferences holder is looked up afresh on each call, so no pointer is
 * kept between them.
 */
#include "creatures/CreatureKill.h"

#include "creatures/ParticleSystemX.h"
#include "gameplay/LevelData.h"
#include "gameplay/LevelReferences.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace CreatureKill {

namespace {
void Add(std::string& missing, const char* what) {
    if (!missing.empty()) missing += ", ";
    missing += what;
}
}  // namespace

// Appends without clearing, so a caller can gather its own gaps in the same string.
void FindMissing(bool needsBlood, std::string& missing) {
    // Looked up, not made on demand: an empty holder would only hide the scene's mistake.
    const LevelReferences* refs = tf::FindFirst<LevelReferences>();
    if (!refs) {
        Add(missing, "LevelReferences (in the scene)");
        return;
    }
    if (!refs->Common.SharkStats) Add(missing, "LevelReferences.Common.SharkStats");
    if (needsBlood && !refs->Common.BloodFx) Add(missing, "LevelReferences.Common.BloodFx");
}

bool Check(const tf::Component& creature, const std::string& missing) {
    if (missing.empty()) return true;
    tf::Log::Error(std::string(creature.TypeName()) + ": missing " + missing + "; the creature stays still",
                   &creature.GetSceneObject());
    return false;
}

void Report(const tf::Component& creature, Species kind) {
    LevelReferences* refs = tf::FindFirst<LevelReferences>();
    SharkStats* stats = refs ? refs->Common.SharkStats.Get() : nullptr;
    if (!stats) {
        tf::Log::Error(std::string(creature.TypeName()) + ": no LevelReferences.Common.SharkStats; the kill is not counted",
                       &creature.GetSceneObject());
        return;
    }
    // Counted before the check, which otherwise would not see the kill that meets the objective.
    stats->KilledASpecie(kind);
    bool isCompleted = false;
    stats->CheckKillingIsDone(isCompleted);
    if (!isCompleted) return;
    // With no active level the kill still counts, but nothing is completed.
    if (LevelData* level = refs->ActivatedLevel()) level->LevelCompleted();
}

}  // namespace CreatureKill
