#pragma once
// The shark's locomotion. It swims all the time along the orbit camera's forward direction: each
// physics step the body turns a share of the way toward that direction and the character
// controller moves a fixed distance along it (per step, not per second). The boost button raises
// the speed while held; the attack button starts a half-second lunge at twice the frame's base
// speed with the bite trigger on and the camera's view widened. At the water surface the shark
// stays level unless the camera looks down past `diveAngle`.
//
// A missing reference (camera and its orbit component, bite object, bubbles, buttons, the
// scene's water surface, the controller or the anim handler) is reported once, when the component
// is created, and the shark then stays where it is.

#include <optional>

#include "creatures/ParticleSystemX.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Registry.h"
#include "player/SharkAnimHandler.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchButton.h"

class PlayerMovement : public tf::Component {
    TF_COMPONENT(PlayerMovement)
public:
    /// The camera's transform; its forward axis is the swimming direction.
    tf::Ref<tf::Transform> playerCamera;
    /// Carries the bite trigger; active only during an attack.
    tf::Ref<tf::SceneObject> sharkMouthDmg;
    /// Played in place when a boost begins.
    tf::Ref<ParticleSystemX> bubblesFx;
    float idleSpeed = 0.5f;    ///< 0..5
    float sprintSpeed = 1.0f;  ///< 0..5, while boost is held
    int sprintFOV = 100;       ///< 50..100 degrees, the camera's target during an attack
    /// 1..10: each physics step the body turns through turnSmoothing / 100 of the remaining turn.
    float turnSmoothing = 1.0f;
    /// 15..60 degrees of camera pitch to exceed before the shark may leave the surface downward.
    float diveAngle = 30;
    /// Surface line above the water base; only y is used.
    tf::Vec3 waterOffset{0};
    bool m_TouchControls = false;
    tf::Ref<TouchButton> boostBtn;
    tf::Ref<TouchButton> attackBtn;

    tf::Ref<ThirdPersonOrbitCamBasic> m_PlayerCam;
    tf::Ref<tf::CharacterController> m_Controller;
    tf::Ref<SharkAnimHandler> m_SharkAnim;
    tf::Ref<tf::RigidBody> m_RigidBody;
    tf::Ref<tf::Transform> m_WaterBase;
    tf::Vec3 forwardVec{0, 0, 1};
    float targetSpeed = 0;
    bool fovChanged = false;
    bool IsAttacking = false;

    /// Speed of this frame's motion and swim animation (doubled by an attack).
    float actualSpeed() const { return m_ActualSpeed; }
    void SetactualSpeed(float speed) { m_ActualSpeed = speed; }

    /// This frame's speed from the boost button; no easing.
    void GetSpeed();
    /// Starts an attack on a fresh press of the attack button, unless one is under way.
    void AttackBehaviour();
    /// The half-second lunge: doubles the frame's base speed once per frame until 0.5 s of game
    /// time have passed, with the bite trigger on.
    tf::Routine AttackRoutine();
    /// Turns the body toward the camera's direction (held level at the surface unless diving)
    /// and returns the swim direction, at most of length 1; zero when there is none.
    tf::Vec3 Rotating();
    /// The shark is at or above the surface line.
    bool IsAboveWater() const;
    /// The camera's pitch exceeds diveAngle (up or down).
    bool CheckDivingAngle() const;

    /// True when a missing reference keeps the shark from moving.
    bool IsInert() const { return m_Inert; }

    // The tuning as the motion applies it, for code that plans the shark's moves (the bot).
    /// Speed units per metre moved in one physics step.
    static constexpr float kSpeedScale = 10.0f;
    /// An attack's lunge: how long it lasts, and how many times the base speed it swims.
    static constexpr float kAttackSeconds = 0.5f;
    static constexpr float kLungeFactor = 2.0f;
    /// Metres moved each physics step while swimming, boosted or not, before a lunge.
    float StepDistance(bool boost) const { return (boost ? sprintSpeed : idleSpeed) / kSpeedScale; }
    /// Height of the surface line; nothing while the scene's water surface is missing.
    std::optional<float> SurfaceHeight() const {
        if (!m_WaterBase) return std::nullopt;
        return m_WaterBase->Position().y + waterOffset.y;
    }
    /// The orbit camera that steers the shark; null while it is missing.
    ThirdPersonOrbitCamBasic* OrbitCamera() const { return m_PlayerCam.Get(); }

    static void Reflect(tf::TypeBuilder<PlayerMovement>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    void UpdateFov();

    float m_ActualSpeed = 0;
    bool m_Inert = false;
};
