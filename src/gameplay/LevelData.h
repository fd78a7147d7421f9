#pragma once
// Base of the level scripts: one sits on the scene object of each level's content, inactive until
// the gameplay driver opens that level. It holds what the driver needs to open the level (cut-scene,
// spawn point, objective text) and the delay before the level-complete panel.

#include <string>

#include "hunt/HuntedKinds.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/timeline/CutscenePlayer.h"

class LevelData : public tf::Component {
    TF_COMPONENT(LevelData)
public:
    /// The intro cut-scene; none for a level that starts straight away.
    tf::Ref<tf::CutscenePlayer> StartingCutcam;
    /// Where the shark starts; none leaves it where the scene put it.
    tf::Ref<tf::Transform> SpawnPoint;
    /// Seconds of game time between completion and the level-complete panel.
    float LevelCompleteDelay = 0;
    /// Shown in the HUD's objective panel when play starts.
    std::string ObjectiveTxt;

    bool IsTimeLineAvailable() const { return static_cast<bool>(StartingCutcam); }

    /// Right after the level's scene object is activated: sets up the objective.
    virtual void OnSceneLoad() = 0;
    /// When play starts, before the shark is placed and shown.
    virtual void OnPlayerActivate() = 0;
    /// Reports the level complete to the driver, with LevelCompleteDelay.
    virtual void LevelCompleted();
    virtual void LevelFailed();

    /// Declares the shared settings on a concrete script's type.
    template <class T>
    static void ReflectLevelData(tf::TypeBuilder<T>& t) {
        t.Field("StartingCutcam", &LevelData::StartingCutcam);
        t.Field("SpawnPoint", &LevelData::SpawnPoint);
        t.Field("LevelCompleteDelay", &LevelData::LevelCompleteDelay).Min(0);
        t.Field("ObjectiveTxt", &LevelData::ObjectiveTxt);
        t.Method("LevelCompleted", &LevelData::LevelCompleted);
    }

protected:
    /// Sets `objective` on the scene's kill tally (LevelReferences), or logs that there is none.
    void SetObjective(const SpeciesData& objective);
    /// A copy of `marker` under `target`, at the template's own local placement so it follows
    /// the target. Logs instead when `marker` (the setting named `setting`) is not set.
    void AttachMarker(const tf::Ref<tf::SceneObject>& marker, const char* setting, tf::Transform& target);
};
