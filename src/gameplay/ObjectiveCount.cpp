/*
 * Turns the kill tally into the objective's progress text once a frame and writes it to the label,
 * looking up the scene's SharkStats when none was set.
 */
#include "gameplay/ObjectiveCount.h"

#include <algorithm>

#include "platform/core/Runtime.h"

void ObjectiveCount::Reflect(tf::TypeBuilder<ObjectiveCount>& t) {
    t.Field("label", &ObjectiveCount::label);
    t.Field("stats", &ObjectiveCount::stats);
}

std::string ObjectiveCount::TextFor(const SharkStats& s) {
    if (!s.ObjectiveExists) return "";
    int kills = 0;
    for (const SpeciesData& d : s.speciesData)
        if (d.SpeciesType == s.Objective.SpeciesType) {
            kills = d.KillCount;
            break;
        }
    if (s.Objective.SpeciesType == Species::MainBoss) return kills > 0 ? "Hit" : "Alive";
    // Kills are capped at the target, so 9 kills against a target of 8 read "8 / 8".
    return std::to_string(std::min(kills, s.Objective.KillCount)) + " / " + std::to_string(s.Objective.KillCount);
}

void ObjectiveCount::OnLateUpdate() {
    if (!stats) stats.Reset(tf::FindFirst<SharkStats>());
    if (!label || !stats) return;
    std::string text = TextFor(*stats);
    if (text != label->GetText()) label->SetText(std::move(text));
}
