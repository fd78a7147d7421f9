#pragma once
// Hunt the swimmers: the objective is a number of swimmers, each of which carries a HUD marker.

#include <vector>

#include "creatures/HumanAI.h"
#include "gameplay/LevelData.h"
#include "hunt/HuntedKinds.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class Level3Handler : public LevelData {
    TF_COMPONENT(Level3Handler)
public:
    tf::Ref<tf::SceneObject> HudElement;
    SpeciesData mainObjective;
    std::vector<tf::Ref<HumanAI>> allHuman = std::vector<tf::Ref<HumanAI>>(3);

    void OnSceneLoad() override;
    void OnPlayerActivate() override {}

    static void Reflect(tf::TypeBuilder<Level3Handler>& t);
};
