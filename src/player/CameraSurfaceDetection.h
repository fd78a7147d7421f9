#pragma once
// Watches on which side of the water surface its camera is and, at each crossing, switches the
// sea's look and the ambient music loop. Needs a Camera on its own object and an
// EnvironmentHandler in the scene.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

class CameraSurfaceDetection : public tf::Component {
    TF_COMPONENT(CameraSurfaceDetection)
public:
    /// Switch the ambient music at crossings (scene setting).
    bool m_PlaySound = true;
    /// The WaterBase of the scene's EnvironmentHandler, taken before the first frame.
    tf::Ref<tf::Transform> m_WaterSurface;
    bool IsAboveWater = false;
    tf::Ref<tf::Camera> thisCam;

    static void Reflect(tf::TypeBuilder<CameraSurfaceDetection>& t);

protected:
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Cross(bool above);
};
