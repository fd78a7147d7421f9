/*
 * Gives the level scripts their shared links to the rest of the scene: completion goes to the
 * gameplay driver, the objective to the kill tally, and markers onto their targets. A missing
 * partner or setting is logged and the step skipped, so the level carries on without it.
 */
#include "gameplay/LevelData.h"

#include "gameplay/GamePlayHandler.h"
#include "gameplay/LevelReferences.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

void LevelData::LevelCompleted() {
    // Looked up, not made on demand: a driver created here would try to open a level of its own.
    GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
    if (!driver) {
        tf::Log::Error(std::string(TypeName()) + ": no GamePlayHandler in the scene to report completion to", this);
        return;
    }
    driver->LevelCompleted(LevelCompleteDelay);
}

void LevelData::LevelFailed() { tf::Log::Info("Level is Failed", this); }

void LevelData::SetObjective(const SpeciesData& objective) {
    LevelReferences* refs = LevelReferences::Instance();
    // A missing LevelReferences and an unset SharkStats both end up as null here and share one
    // error.
    SharkStats* stats = refs ? refs->Common.SharkStats.Get() : nullptr;
    if (!stats) {
        tf::Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().Name() +
                           "\": no kill tally (LevelReferences Common.SharkStats) for the objective",
                       this);
        return;
    }
    // The same two assignments as SharkStats::Initiate.
    stats->ObjectiveExists = true;
    // Stored by assignment, so a later call replaces the objective instead of adding a second one.
    stats->Objective = objective;
}

void LevelData::AttachMarker(const tf::Ref<tf::SceneObject>& marker, const char* setting, tf::Transform& target) {
    if (!marker) {
        tf::Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().Name() + "\": " + setting + " is not set",
                       this);
        return;
    }
    tf::Clone(*marker, &target);
}
