#pragma once
// The sea's two looks and the water level. WaterLook is applied while the camera is above the
// surface, SurfaceLook while it is below; WaterBase's height is the surface.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "player/EnvData.h"

class EnvironmentHandler : public tf::Component {
    TF_COMPONENT(EnvironmentHandler)
public:
    /// The look last applied was the above-water one.
    bool IsOnSurface = true;
    tf::Ref<tf::Transform> WaterBase;
    EnvData WaterLook;
    EnvData SurfaceLook;

    /// Applies the above-water look (aboveWater) or the below-water one to `activeCam`.
    void ChangeEnvLook(bool aboveWater, tf::Camera* activeCam);
    /// Switches to the other look.
    void AutoChangeEnvLook(tf::Camera* activeCam);
    /// The toggle for scene bindings: on the main camera.
    void AutoChangeEnvLookOnMain();

    static void Reflect(tf::TypeBuilder<EnvironmentHandler>& t);
};

/// The scene's environment handler: the first one in the loaded scenes (null when there is none).
EnvironmentHandler* SceneEnvironment();

namespace tf {
class ComponentRegistry;
}
/// Registers EnvironmentHandler and CameraSurfaceDetection for scene files.
void RegisterLookComponents(tf::ComponentRegistry& registry);
