#pragma once
// Eat fish: the objective is a number of fish; two fish, one from each half of the list, carry a
// HUD marker so the player finds the school.

#include <vector>

#include "creatures/FishAI.h"
#include "gameplay/LevelData.h"
#include "hunt/HuntedKinds.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class Level2Handler : public LevelData {
    TF_COMPONENT(Level2Handler)
public:
    /// Marker template attached to the two chosen fish.
    tf::Ref<tf::SceneObject> FishHudElement;
    SpeciesData mainObjective;
    std::vector<tf::Ref<FishAI>> allFishes;

    void OnSceneLoad() override;
    void OnPlayerActivate() override {}
    void LevelCompleted() override;

    static void Reflect(tf::TypeBuilder<Level2Handler>& t);
};
