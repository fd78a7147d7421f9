#pragma once
// The gameplay camera: orbits `player` at a pivot above it, turned by the touch pad's drags,
// easing its offsets and its field of view, and pulling in toward the pivot when scenery would
// hide the target. The shark swims where this camera looks, so turning it is how the player
// steers. Nothing happens until Initialize (called whenever the shark is enabled); from then on
// the orbit step runs after every frame's updates.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "player/TouchPad.h"

namespace tf {
class ComponentRegistry;
}

class ThirdPersonOrbitCamBasic : public tf::Component {
    TF_COMPONENT(ThirdPersonOrbitCamBasic)
public:
    tf::Ref<tf::Transform> player;
    tf::Vec3 pivotOffset{0, 1.7f, 0};  ///< target to pivot, turned with the heading
    tf::Vec3 camOffset{0, 0, -3};      ///< pivot to camera, turned with the full orientation; keep y at 0
    float smooth = 10;                 ///< easing rate of the offsets, per second
    float horizontalAimingSpeed = 6;   ///< degrees of heading per unit of pad output
    float verticalAimingSpeed = 6;     ///< degrees of pitch per unit of pad output
    float maxVerticalAngle = 30;
    float minVerticalAngle = -60;

    float angleH = 0;  ///< degrees, not wrapped
    float angleV = 0;  ///< degrees; positive raises the view
    tf::Ref<tf::Transform> cam;
    tf::Vec3 smoothPivotOffset{0};
    tf::Vec3 smoothCamOffset{0};
    tf::Vec3 targetPivotOffset{0};
    tf::Vec3 targetCamOffset{0};
    float defaultFOV = 0;
    float targetFOV = 0;  ///< eased toward each frame; the shark widens it during attacks
    float targetMaxVerticalAngle = 0;
    bool isCustomOffset = false;
    tf::Ref<tf::Camera> thisCam;
    tf::Vec3 zeroVec{0};
    tf::Ref<TouchPad> touchPad;
    bool isInitialized = false;

    /// Places the camera behind the target and captures the field of view; each call resets the
    /// heading to the target's, keeping the pitch.
    void Initialize();

    void SetTargetOffsets(tf::Vec3 newPivotOffset, tf::Vec3 newCamOffset);
    void ResetTargetOffsets();
    void SetXCamOffset(float x);
    void SetYCamOffset(float y);
    void ResetYCamOffset();
    void SetFOV(float customFOV);
    void ResetFOV();
    void SetMaxVerticalAngle(float angle);
    void ResetMaxVerticalAngle();
    /// Length of `finalPivotOffset` - smoothPivotOffset.
    float GetCurrentPivotMagnitude(tf::Vec3 finalPivotOffset) const;

    /// Sphere casts (radius 0.2) between the unturned pivot and `checkPos`: true when nothing but
    /// the target (or, casting outward, the camera itself) or a trigger is in the way.
    bool ViewingPosCheck(tf::Vec3 checkPos) const;
    bool ReverseViewingPosCheck(tf::Vec3 checkPos) const;
    bool DoubleViewingPosCheck(tf::Vec3 checkPos) const;

    static void Reflect(tf::TypeBuilder<ThirdPersonOrbitCamBasic>& t);

protected:
    void OnLateUpdate() override;

private:
    bool m_TouchControls = false;
    bool m_WarnedMissing = false;
};

/// Registers ThirdPersonOrbitCamBasic and TouchPad.
void RegisterOrbitComponents(tf::ComponentRegistry& registry);
