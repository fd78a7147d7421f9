#pragma once
// Kill the boss: the objective is the boss, which carries a HUD marker. Its field keeps the name
// of the boat level's.

#include "creatures/BigBossAI.h"
#include "gameplay/LevelData.h"
#include "hunt/HuntedKinds.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class Level5Handler : public LevelData {
    TF_COMPONENT(Level5Handler)
public:
    tf::Ref<tf::SceneObject> HudElement;
    tf::Ref<BigBossAI> enemyBoat;
    SpeciesData mainObjective;

    void OnSceneLoad() override;
    void OnPlayerActivate() override {}

    static void Reflect(tf::TypeBuilder<Level5Handler>& t);
};
