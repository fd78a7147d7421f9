#pragma once
// Camera: a view of the scene from its object's transform, looking along the object's forward (+z).
//
// Scene settings: "fieldOfView" (vertical, degrees, 1..179), "minHorizontalFieldOfView" (degrees,
// 0 for none: on a picture narrow enough that the vertical angle would see less than this across,
// the vertical angle widens until it does, so an upright phone still sees what lies to the sides),
// "near" and "far" clip distances in
// metres, "clearMode" (sky, solidColor, depthOnly, nothing), "backgroundColor" (solidColor), and
// "depth": cameras draw in increasing depth, each over the previous one's picture.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

enum class CameraClearMode { Sky, SolidColor, DepthOnly, Nothing };
TF_ENUM(CameraClearMode, "sky", "solidColor", "depthOnly", "nothing")

class Camera : public Component {
    TF_COMPONENT(Camera)
public:
    float fieldOfView = 60;
    float minHorizontalFieldOfView = 0;
    float nearClip = 0.3f;
    float farClip = 1000;
    CameraClearMode clearMode = CameraClearMode::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;

    /// The first enabled camera (enable order), or null.
    static Camera* Main();
    /// Enabled cameras in enable order.
    static const std::vector<Camera*>& AllEnabled();

    /// World to view space (view space is left-handed: +z looks forward).
    Mat4 ViewMatrix() const;
    /// The vertical angle drawn on a picture of this width / height (degrees): fieldOfView, widened
    /// to the horizontal floor.
    float VerticalFieldOfView(float aspect) const;
    /// View to clip space for a picture of this width / height.
    Mat4 ProjectionMatrix(float aspect) const;

    static void Reflect(TypeBuilder<Camera>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tf
