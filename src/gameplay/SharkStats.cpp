/*
 * Keeps one kill counter per kind and compares the objective kind's counter with the target;
 * counting and checking both search by SpeciesType, so neither relies on an entry's position.
 */
#include "gameplay/SharkStats.h"

void SharkStats::OnStart() { BuildTally(); }

void SharkStats::BuildTally() {
    speciesData.assign(SpeciesCount, SpeciesData{});
    for (int i = 0; i < SpeciesCount; ++i) speciesData[static_cast<size_t>(i)].SpeciesType = static_cast<Species>(i);
}

void SharkStats::Initiate(SpeciesData _objective) {
    ObjectiveExists = true;
    Objective = _objective;
}

void SharkStats::KilledASpecie(Species _sType) {
    for (auto& entry : speciesData)
        if (entry.SpeciesType == _sType) {
            ++entry.KillCount;
            return;
        }
}

void SharkStats::CheckKillingIsDone(bool& isCompleted) const {
    isCompleted = false;
    if (!ObjectiveExists) return;
    for (const auto& entry : speciesData)
        if (entry.SpeciesType == Objective.SpeciesType) {
            // Reaching or passing the target counts: with a target of 3, both 3 and 4 kills give
            // true, so further kills never undo completion.
            isCompleted = entry.KillCount >= Objective.KillCount;
            return;
        }
}

void SharkStats::Reflect(tf::TypeBuilder<SharkStats>& t) {
    t.Field("speciesData", &SharkStats::speciesData);
    t.Field("Objective", &SharkStats::Objective);
    t.Field("ObjectiveExists", &SharkStats::ObjectiveExists);
}
