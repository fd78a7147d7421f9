#pragma once
// Wreck the enemy boat: the objective is the boat, which carries a HUD marker.

#include "creatures/BoatAI.h"
#include "gameplay/LevelData.h"
#include "hunt/HuntedKinds.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class Level4Handler : public LevelData {
    TF_COMPONENT(Level4Handler)
public:
    tf::Ref<tf::SceneObject> HudElement;
    tf::Ref<BoatAI> enemyBoat;
    SpeciesData mainObjective;

    void OnSceneLoad() override;
    void OnPlayerActivate() override {}

    static void Reflect(tf::TypeBuilder<Level4Handler>& t);
};
