#pragma once
// One look of the sea: fog, ambient light, the camera's background and the water plane that
// belongs to it. Stored by value inside EnvironmentHandler; every field is a scene setting.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

struct EnvData {
    bool UseFog = false;
    /// Ambient light from SkyColor, EquatorColor and GroundColor instead of from the sky.
    bool UseGradient = false;
    /// Active only while this look is applied.
    tf::Ref<tf::SceneObject> WaterPlane;
    tf::Color FogColor{0.5f, 0.5f, 0.5f, 1};
    tf::Color CameraColor{0.19f, 0.30f, 0.47f, 1};
    tf::CameraClearMode CameraFlag = tf::CameraClearMode::Sky;
    /// 0..0.2
    float FogDensity = 0.01f;
    tf::Color SkyColor{0.5f, 0.6f, 0.7f, 1}, EquatorColor{0.4f, 0.45f, 0.5f, 1}, GroundColor{0.2f, 0.2f, 0.2f, 1};

    /// Applies the look to the global render settings and to `activeCam`.
    void SetLightSettings(tf::Camera* activeCam);
    /// Deactivates the look's water plane.
    void Reset();

    static void Reflect(tf::RecordBuilder<EnvData>& t);
};
