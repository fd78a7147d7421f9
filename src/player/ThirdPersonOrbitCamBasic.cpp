/*
 * Keeps a camera orbiting a target, turning drags into angles and moving closer when the view is
 * blocked. Initialize takes the starting heading, offsets and field of view; until it has run, the
 * orbit step returns at once. The setters write goals rather than the camera itself, and
 * OnLateUpdate moves the visible state toward them. In each step the angles come first, then
 * sphere casts shorten the offset, then the result is eased and placed around the target's current
 * position.
 */
#include "player/ThirdPersonOrbitCamBasic.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {

constexpr float kCastRadius = 0.2f;
constexpr float kPullInStep = 0.2f;

/// What the cast saw: true when the way is clear for the camera.
bool Clear(const tf::Vec3& from, const tf::Vec3& to, const tf::Transform* target, const tf::Transform* self) {
    const tf::Vec3 way = to - from;
    const float distance = glm::length(way);
    // Coinciding points give no direction to cast in, and the division by distance below needs a
    // nonzero length.
    if (distance <= tf::Math::Epsilon) return true;
    tf::RaycastHit hit;
    if (!tf::Physics::SphereCast(from, kCastRadius, way / distance, distance, hit)) return true;
    if (hit.transform && (hit.transform == target || (self && hit.transform == self))) return true;
    return hit.collider && hit.collider->IsTrigger();
}

}  // namespace

void ThirdPersonOrbitCamBasic::Initialize() {
    isInitialized = true;
    cam = &GetTransform();
    thisCam = GetComponent<tf::Camera>();
    // The offsets are added unturned here; the next orbit step turns them. With the defaults and a
    // target at the origin the camera starts at (0, 1.7, -3).
    if (player) cam->SetPosition(player->Position() + pivotOffset + camOffset);
    smoothPivotOffset = pivotOffset;
    smoothCamOffset = camOffset;
    defaultFOV = thisCam ? thisCam->fieldOfView : 60.0f;
    if (player) angleH = player->EulerAngles().y;
    // The shark steers by this orientation in the physics steps that come before the first orbit
    // step: give it the new heading now, not whatever the camera faced before.
    cam->SetRotation(tf::Math::Euler(-angleV, angleH, 0));
    ResetTargetOffsets();
    targetFOV = defaultFOV;
    targetMaxVerticalAngle = maxVerticalAngle;
    if (camOffset.y > 0)
        tf::Log::Warning(
            "Vertical Cam Offset (Y) will be ignored during collisions!\nIt is recommended to set all vertical offset in Pivot Offset.",
            this);
    m_TouchControls = true;
}

void ThirdPersonOrbitCamBasic::OnLateUpdate() {
    if (!isInitialized) return;
    if (!player || !cam) {
        // Scenes must supply the target; without one there is nothing to orbit.
        if (!m_WarnedMissing) tf::Log::Error("ThirdPersonOrbitCamBasic: no player to orbit", this);
        m_WarnedMissing = true;
        return;
    }
    const float dt = tf::Time::DeltaTime();

    const tf::Vec3 pad = (m_TouchControls && touchPad) ? touchPad->Output : tf::Vec3(0);
    // Output is already one frame's travel, so it is not multiplied by dt. With the defaults, a
    // drag over a tenth of the screen's shorter side gives 60 * 0.1 = 6 units and turns the
    // heading by 6 * 6 = 36 degrees.
    angleH += pad.x * horizontalAimingSpeed;
    angleV += pad.y * verticalAimingSpeed;
    angleV = tf::Math::Clamp(angleV, minVerticalAngle, targetMaxVerticalAngle);

    // The pivot turns with the heading alone, so looking up or down does not change its height;
    // the camera offset takes the pitch as well.
    const tf::Quat heading = tf::Math::AngleAxis(angleH, tf::Math::Up);
    const tf::Quat aim = tf::Math::Euler(-angleV, angleH, 0);
    cam->SetRotation(aim);

    if (thisCam) thisCam->fieldOfView = tf::Math::Lerp(thisCam->fieldOfView, targetFOV, dt);

    const tf::Vec3 target = player->Position();
    const tf::Vec3 base = target + heading * targetPivotOffset;
    tf::Vec3 offset = targetCamOffset;
    // Tries ever shorter offsets along the same line until both casts are clear: a length of 3 is
    // tested at 3, 2.8, 2.6 and so on. The length condition also keeps Normalized away from a zero
    // vector.
    while (glm::length(offset) >= kPullInStep) {
        if (DoubleViewingPosCheck(base + aim * offset)) break;
        offset -= tf::Math::Normalized(offset) * kPullInStep;
    }
    if (glm::length(offset) < kPullInStep) offset = zeroVec;

    // True only while offsets from SetTargetOffsets are in force and the loop had to shorten them.
    // The goals then become the default pivot and no camera offset.
    const bool customCollision = isCustomOffset && glm::dot(offset, offset) < glm::dot(targetCamOffset, targetCamOffset);
    // At the default rate of 10 and dt 0.02 this is 0.2, a fifth of the remaining gap per step.
    const float f = smooth * dt;
    smoothPivotOffset = tf::Math::Lerp(smoothPivotOffset, customCollision ? pivotOffset : targetPivotOffset, f);
    smoothCamOffset = tf::Math::Lerp(smoothCamOffset, customCollision ? zeroVec : offset, f);

    cam->SetPosition(target + heading * smoothPivotOffset + aim * smoothCamOffset);
}

void ThirdPersonOrbitCamBasic::SetTargetOffsets(tf::Vec3 newPivotOffset, tf::Vec3 newCamOffset) {
    targetPivotOffset = newPivotOffset;
    targetCamOffset = newCamOffset;
    isCustomOffset = true;
}

void ThirdPersonOrbitCamBasic::ResetTargetOffsets() {
    targetPivotOffset = pivotOffset;
    targetCamOffset = camOffset;
    isCustomOffset = false;
}

void ThirdPersonOrbitCamBasic::SetXCamOffset(float x) { targetCamOffset.x = x; }
void ThirdPersonOrbitCamBasic::SetYCamOffset(float y) { targetCamOffset.y = y; }
void ThirdPersonOrbitCamBasic::ResetYCamOffset() { targetCamOffset.y = camOffset.y; }
void ThirdPersonOrbitCamBasic::SetFOV(float customFOV) { targetFOV = customFOV; }
void ThirdPersonOrbitCamBasic::ResetFOV() { targetFOV = defaultFOV; }
// The orbit step clamps to this without easing: lowering it from 30 to 10 while angleV is 25 puts
// the pitch at 10 in the next step.
void ThirdPersonOrbitCamBasic::SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle = angle; }
void ThirdPersonOrbitCamBasic::ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }

float ThirdPersonOrbitCamBasic::GetCurrentPivotMagnitude(tf::Vec3 finalPivotOffset) const {
    return glm::length(finalPivotOffset - smoothPivotOffset);
}

bool ThirdPersonOrbitCamBasic::ViewingPosCheck(tf::Vec3 checkPos) const {
    if (!player) return true;
    const tf::Vec3 pivot = player->Position() + pivotOffset;
    return Clear(checkPos, pivot, player.Get(), nullptr);
}

bool ThirdPersonOrbitCamBasic::ReverseViewingPosCheck(tf::Vec3 checkPos) const {
    if (!player) return true;
    const tf::Vec3 pivot = player->Position() + pivotOffset;
    return Clear(pivot, checkPos, player.Get(), &GetTransform());
}

bool ThirdPersonOrbitCamBasic::DoubleViewingPosCheck(tf::Vec3 checkPos) const {
    return ViewingPosCheck(checkPos) && ReverseViewingPosCheck(checkPos);
}

// Lists the tunable values and references; the eased offsets and the goals are left out, since
// Initialize derives them from these fields and the camera.
void ThirdPersonOrbitCamBasic::Reflect(tf::TypeBuilder<ThirdPersonOrbitCamBasic>& t) {
    t.Field("player", &ThirdPersonOrbitCamBasic::player);
    t.Field("pivotOffset", &ThirdPersonOrbitCamBasic::pivotOffset);
    t.Field("camOffset", &ThirdPersonOrbitCamBasic::camOffset);
    t.Field("smooth", &ThirdPersonOrbitCamBasic::smooth);
    t.Field("horizontalAimingSpeed", &ThirdPersonOrbitCamBasic::horizontalAimingSpeed);
    t.Field("verticalAimingSpeed", &ThirdPersonOrbitCamBasic::verticalAimingSpeed);
    t.Field("maxVerticalAngle", &ThirdPersonOrbitCamBasic::maxVerticalAngle);
    t.Field("minVerticalAngle", &ThirdPersonOrbitCamBasic::minVerticalAngle);
    t.Field("touchPad", &ThirdPersonOrbitCamBasic::touchPad);
    t.Method("Initialize", &ThirdPersonOrbitCamBasic::Initialize);
    t.Method("ResetFOV", &ThirdPersonOrbitCamBasic::ResetFOV);
    t.Method("SetFOV", &ThirdPersonOrbitCamBasic::SetFOV);
    t.Method("ResetTargetOffsets", &ThirdPersonOrbitCamBasic::ResetTargetOffsets);
    t.Method("ResetMaxVerticalAngle", &ThirdPersonOrbitCamBasic::ResetMaxVerticalAngle);
    t.Method("SetMaxVerticalAngle", &ThirdPersonOrbitCamBasic::SetMaxVerticalAngle);
}

void RegisterOrbitComponents(tf::ComponentRegistry& registry) {
    registry.Register<TouchPad>();
    registry.Register<ThirdPersonOrbitCamBasic>();
}
