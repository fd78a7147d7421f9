#pragma once
// The live count beside the objective text: "3 / 8" kills of the objective's kind, or for a
// single target that cannot be counted down (the boss) its state, "Alive" or "Hit". Empty while
// the level has no kill objective (the tutorial). Read from the kill tally every frame.
//
// Scene settings: "label" (the Text to write), "stats" (the tally; the scene's SharkStats when
// unset).

#include <string>

#include "gameplay/SharkStats.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Text.h"

class ObjectiveCount : public tf::Component {
    TF_COMPONENT(ObjectiveCount)
public:
    tf::Ref<tf::Text> label;
    tf::Ref<SharkStats> stats;

    /// What the label shows for this tally.
    static std::string TextFor(const SharkStats& stats);

    static void Reflect(tf::TypeBuilder<ObjectiveCount>& t);

protected:
    void OnLateUpdate() override;
};
