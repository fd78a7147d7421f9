#pragma once
// One game mode's content: its shared scene object and its five level scripts by level index.

#include <vector>

#include "gameplay/LevelData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class LevelModes : public tf::Component {
    TF_COMPONENT(LevelModes)
public:
    static constexpr int LevelCount = 5;

    tf::Ref<tf::SceneObject> m_ModeObject;
    std::vector<tf::Ref<LevelData>> m_LevelData = std::vector<tf::Ref<LevelData>>(LevelCount);

    /// Activates the mode object and the object carrying level `levelIndex`'s script, and yields
    /// that script. Nothing is deactivated. Throws std::out_of_range for an index outside
    /// m_LevelData and std::runtime_error for a missing mode object or script.
    void ActivateLevel(int levelIndex, LevelData*& ActivatedLevel);

    static void Reflect(tf::TypeBuilder<LevelModes>& t);
};
