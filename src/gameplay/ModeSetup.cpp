/*
 * Applies one mode's appearance each time it is enabled: environment looks, main light and the
 * camera that its intros drive. The three steps are independent, so a missing environment handler
 * or light is logged and the rest still runs.
 */
#include "gameplay/ModeSetup.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "player/EnvironmentHandler.h"

void ModeSetup::OnEnable() {
    ApplyLooks();
    if (SetLight) {
        if (tf::Light* light = tf::Light::Main()) {
            light->color = LightColor;
            light->intensity = LightIntensity;
            light->GetTransform().SetEulerAngles(LightRotation);
        } else {
            tf::Log::Warning("ModeSetup on \"" + GetSceneObject().Name() + "\": no enabled light for LightColor", this);
        }
    }
    bool unbound = false;
    for (auto& intro : Intros) {
        if (!intro) continue;
        for (auto& binding : intro->bindings) {
            // A binding that already has a target keeps it, so enabling again changes nothing that
            // was filled earlier. Without IntroCamera the empty ones stay empty, and the flag
            // turns any number of them into one error after the loops.
            if (binding.target) continue;
            if (IntroCamera)
                binding.target = IntroCamera;
            else
                unbound = true;
        }
    }
    if (unbound)
        tf::Log::Error("ModeSetup on \"" + GetSceneObject().Name() + "\": setting not set: IntroCamera (its intros "
                       "have nothing to drive)",
                       this);
}

void ModeSetup::ApplyLooks() {
    EnvironmentHandler* env = SceneEnvironment();
    if (!env) {
        tf::Log::Error("ModeSetup on \"" + GetSceneObject().Name() + "\": no EnvironmentHandler in the scene for "
                       "WaterLook and SurfaceLook",
                       this);
        return;
    }
    // The replaced looks' water planes must not stay on beside the mode's own.
    env->WaterLook.Reset();
    env->SurfaceLook.Reset();
    env->WaterLook = WaterLook;
    env->SurfaceLook = SurfaceLook;
    // Passing the current IsOnSurface asks for the side already in view, now taken from the looks
    // just assigned. The call must therefore follow both assignments.
    env->ChangeEnvLook(env->IsOnSurface, tf::Camera::Main());
}

void ModeSetup::Reflect(tf::TypeBuilder<ModeSetup>& t) {
    t.Field("WaterLook", &ModeSetup::WaterLook);
    t.Field("SurfaceLook", &ModeSetup::SurfaceLook);
    t.Field("SetLight", &ModeSetup::SetLight);
    t.Field("LightColor", &ModeSetup::LightColor);
    t.Field("LightIntensity", &ModeSetup::LightIntensity).Range(0, 8);
    t.Field("LightRotation", &ModeSetup::LightRotation);
    t.Field("IntroCamera", &ModeSetup::IntroCamera);
    t.Field("Intros", &ModeSetup::Intros);
}
