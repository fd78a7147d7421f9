/*
 * Keeps enabled cameras in one process-wide list and turns each camera's transform and settings
 * into view and projection matrices. Enabling appends to the list and disabling erases in place,
 * so the front entry is the main camera. The projection asks VerticalFieldOfView for its angle, so
 * both agree on any picture shape.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace tf {

namespace {
std::vector<Camera*>& EnabledList() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::Main() { return EnabledList().empty() ? nullptr : EnabledList().front(); }
const std::vector<Camera*>& Camera::AllEnabled() { return EnabledList(); }

void Camera::OnEnable() { EnabledList().push_back(this); }
void Camera::OnDisable() { std::erase(EnabledList(), this); }

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 world = glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    // Scale is left out of the matrix, so a scaled object does not distort the view.
    return glm::inverse(world);
}

float Camera::VerticalFieldOfView(float aspect) const {
    float fov = fieldOfView;
    if (minHorizontalFieldOfView > 0 && aspect > 0) {
        const float across = Math::Clamp(minHorizontalFieldOfView, 1.0f, 179.0f) * Math::Deg2Rad;
        // With a floor of 60 and an aspect of 0.5, tan(30°) / 0.5 is 1.155, which gives about 98
        // degrees vertically.
        fov = std::max(fov, 2 * std::atan(std::tan(across / 2) / aspect) * Math::Rad2Deg);
    }
    return Math::Clamp(fov, 1.0f, 179.0f);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    aspect = std::max(aspect, 1e-4f);
    const float fov = VerticalFieldOfView(aspect) * Math::Deg2Rad;
    const float n = std::max(nearClip, 1e-4f);
    // Far stays beyond near, as the projection divides by their difference.
    const float f = std::max(farClip, n * 1.001f);
    return glm::perspectiveLH_NO(fov, aspect, n, f);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    t.Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView).Range(0, 179);
    t.Field("near", &Camera::nearClip).Range(0.0001, 1e6);
    t.Field("far", &Camera::farClip).Range(0.001, 1e7);
    t.Field("clearMode", &Camera::clearMode);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth).Range(-100, 100);
}

}  // namespace tf
