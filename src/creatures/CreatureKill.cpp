/*
 * Links a creature's life to the scene's IKillReport, which is looked up afresh on each call and
 * never kept. At start FindMissing gathers gaps and Check turns them into one error; at death
 * Report, Sound and Bleed act.
 */
#include "creatures/CreatureKill.h"

#include "hunt/KillReport.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace CreatureKill {

void FindMissing(bool needsBlood, std::string& missing) {
    // Looked up, not made on demand: an empty holder would only hide the scene's mistake.
    const IKillReport* report = tf::FindFirst<IKillReport>();
    if (!report) {
        if (!missing.empty()) missing += ", ";
        missing += "LevelReferences (in the scene)";
        return;
    }
    // With a holder present, it adds its own gaps to the same list.
    report->FindMissing(needsBlood, missing);
}

// Callers mark themselves inert on false.
bool Check(const tf::Component& creature, const std::string& missing) {
    if (missing.empty()) return true;
    tf::Log::Error(std::string(creature.TypeName()) + ": missing " + missing + "; the creature stays still",
                   &creature.GetSceneObject());
    return false;
}

void Report(const tf::Component& creature, Species kind) {
    IKillReport* report = tf::FindFirst<IKillReport>();
    // The test itself counts the kill; without a holder, CountKill is skipped.
    if (!report || !report->CountKill(kind))
        tf::Log::Error(std::string(creature.TypeName()) + ": no LevelReferences.Common.SharkStats; the kill is not counted",
                       &creature.GetSceneObject());
}

void Sound(tf::SceneObject* holder) {
    if (!holder) return;
    // Detached before switching on, so a creature deactivated afterwards does not silence it.
    holder->GetTransform().SetParent(nullptr, true);
    holder->SetActive(true);
}

void Bleed(tf::Component& creature) {
    if (IKillReport* report = tf::FindFirst<IKillReport>()) report->PlayBlood(creature.GetTransform());
}

}  // namespace CreatureKill
