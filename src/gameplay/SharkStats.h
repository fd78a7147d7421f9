#pragma once
// The kill tally of the current level and its objective. Creatures report their own death with
// KilledASpecie, then ask CheckKillingIsDone; level scripts set the objective when the level opens.
// Lives with the gameplay scene, so counts never carry over between levels or attempts.

#include <vector>

#include "hunt/HuntedKinds.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class SharkStats : public tf::Component {
    TF_COMPONENT(SharkStats)
public:
    /// One entry per Species value, in value order; built before the first frame.
    std::vector<SpeciesData> speciesData;
    SpeciesData Objective;
    /// False until a level script sets an objective (the tutorial sets none).
    bool ObjectiveExists = false;

    void Initiate(SpeciesData _objective);
    /// Counts one kill of `_sType`; a kind without an entry is ignored.
    void KilledASpecie(Species _sType);
    /// Whether the objective's kind has reached the objective's count; false without an objective.
    void CheckKillingIsDone(bool& isCompleted) const;

    /// Rebuilds the tally with every kind at 0 (done before the first frame).
    void BuildTally();

    static void Reflect(tf::TypeBuilder<SharkStats>& t);

protected:
    void OnStart() override;
};
