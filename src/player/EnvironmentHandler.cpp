/*
 * Swaps the scene between its two sea looks and keeps the current side in IsOnSurface. Every
 * switch goes through ChangeEnvLook, whether CameraSurfaceDetection asks at a crossing or a toggle
 * inverts the flag.
 */
#include "player/EnvironmentHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/CameraSurfaceDetection.h"

void EnvironmentHandler::ChangeEnvLook(bool aboveWater, tf::Camera* activeCam) {
    IsOnSurface = aboveWater;
    if (aboveWater) {
        WaterLook.SetLightSettings(activeCam);
        // The old look is reset last, so if both looks named the same water plane it would end up
        // inactive.
        SurfaceLook.Reset();
    } else {
        SurfaceLook.SetLightSettings(activeCam);
        WaterLook.Reset();
    }
}

// CameraSurfaceDetection keeps its own flag, which this leaves alone, so a toggled look is not
// undone until the next crossing.
void EnvironmentHandler::AutoChangeEnvLook(tf::Camera* activeCam) { ChangeEnvLook(!IsOnSurface, activeCam); }

void EnvironmentHandler::AutoChangeEnvLookOnMain() {
    if (tf::Camera* cam = tf::Camera::Main()) {
        AutoChangeEnvLook(cam);
    } else {
        tf::Log::Warning("AutoChangeEnvLook: no enabled camera", this);
    }
}

void EnvironmentHandler::Reflect(tf::TypeBuilder<EnvironmentHandler>& t) {
    t.Field("IsOnSurface", &EnvironmentHandler::IsOnSurface);
    t.Field("WaterBase", &EnvironmentHandler::WaterBase);
    t.Field("WaterLook", &EnvironmentHandler::WaterLook);
    t.Field("SurfaceLook", &EnvironmentHandler::SurfaceLook);
    t.Method("AutoChangeEnvLook", &EnvironmentHandler::AutoChangeEnvLookOnMain);
}

// The gameplay scene's references holder will give this directly; until then the scene is searched.
EnvironmentHandler* SceneEnvironment() { return tf::FindFirst<EnvironmentHandler>(); }

void RegisterLookComponents(tf::ComponentRegistry& registry) {
    registry.Register<EnvironmentHandler>();
    registry.Register<CameraSurfaceDetection>();
}
