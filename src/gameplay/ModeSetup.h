#pragma once
// What a mode's content takes from the scene when it opens. It sits on the mode's root (inactive
// until the driver opens one of its levels), so enabling it is the moment the mode's place shows:
// - its two sea looks replace the scene's EnvironmentHandler looks, so every later crossing of the
//   surface switches between this mode's looks;
// - the scene's light takes the mode's colour, strength and direction (sun, dusk, moon);
// - its intro players, which a prefab cannot bind to the scene's cut-scene camera, are bound to
//   IntroCamera (every binding left without a target).
// The sky's colours come with a RenderSettings component on the same root.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/timeline/CutscenePlayer.h"
#include "player/EnvData.h"

class ModeSetup : public tf::Component {
    TF_COMPONENT(ModeSetup)
public:
    EnvData WaterLook;
    EnvData SurfaceLook;
    bool SetLight = false;
    tf::Color LightColor{1, 0.96f, 0.88f, 1};
    /// 0..8
    float LightIntensity = 1;
    /// World Euler degrees of the light's object: the light shines along its forward.
    tf::Vec3 LightRotation{50, 0, 0};
    tf::Ref<tf::SceneObject> IntroCamera;
    std::vector<tf::Ref<tf::CutscenePlayer>> Intros;

    /// Puts the looks into the scene's environment and applies the current side's look.
    void ApplyLooks();

    static void Reflect(tf::TypeBuilder<ModeSetup>& t);

protected:
    void OnEnable() override;
};
