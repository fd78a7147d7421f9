#include "player/PlayerMovement.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "player/EnvironmentHandler.h"

namespace {


void Need(bool present, const char* setting, std::string& missing) {
    if (present) return;
    if (!missing.empty()) missing += ", ";
    missing += setting;
}

}  // namespace

void PlayerMovement::OnCreate() {
    if (playerCamera) m_PlayerCam.Reset(playerCamera->GetComponent<ThirdPersonOrbitCamBasic>());
    m_Controller.Reset(GetComponent<tf::CharacterController>());
    m_SharkAnim.Reset(GetComponent<SharkAnimHandler>());
    m_RigidBody.Reset(GetComponent<tf::RigidBody>());
    // Looked up, not made on demand: an empty holder would only hide the scene's mistake.
    if (EnvironmentHandler* env = SceneEnvironment()) m_WaterBase = env->WaterBase;
    if (sharkMouthDmg) sharkMouthDmg->SetActive(false);
    if (m_SharkAnim) m_SharkAnim->Init();
    m_TouchControls = true;

    // The references it is given are Required() in Reflect; what it looks up is checked here.
    std::string missing;
    Need(!playerCamera || m_PlayerCam, "playerCamera (no ThirdPersonOrbitCamBasic on it)", missing);
    Need(static_cast<bool>(m_Controller), "CharacterController (on this object)", missing);
    Need(static_cast<bool>(m_SharkAnim), "SharkAnimHandler (on this object)", missing);
    Need(static_cast<bool>(m_WaterBase), "EnvironmentHandler.WaterBase (in the scene)", missing);
    if (!missing.empty()) {
        m_Inert = true;
        tf::Log::Error("PlayerMovement: missing " + missing + "; the shark stays still", this);
    }
}

void PlayerMovement::OnEnable() {
    if (m_Inert || !m_PlayerCam) return;  // a missing camera is reported when it would start
    m_PlayerCam->Initialize();
}

void PlayerMovement::OnDisable() {
    // Deactivation ends the attack routine mid-lunge; without this the bite would stay on and
    // every later attack would be refused as "under way".
    if (!IsAttacking) return;
    IsAttacking = false;
    if (sharkMouthDmg) sharkMouthDmg->SetActive(false);
}

void PlayerMovement::OnUpdate() {
    if (m_Inert) return;
    GetSpeed();
    AttackBehaviour();
    m_SharkAnim->PlaySwimAnim(m_ActualSpeed);
    UpdateFov();
}

void PlayerMovement::GetSpeed() {
    if (!boostBtn) return;
    if (boostBtn->GetButtonDown()) {
        // The frame of a press keeps the previous frame's speed.
        if (bubblesFx) bubblesFx->Play();
        // targetSpeed holds the last base speed without a lunge's doubling, so m_ActualSpeed is
        // put back to that base here too.
        m_ActualSpeed = targetSpeed;
        return;
    }
    targetSpeed = boostBtn->GetButton() ? sprintSpeed : idleSpeed;
    m_ActualSpeed = targetSpeed;
}

void PlayerMovement::AttackBehaviour() {
    // A press during a lunge is dropped; nothing here queues it for afterwards.
    if (attackBtn && attackBtn->GetButtonDown() && !IsAttacking) StartRoutine(AttackRoutine());
}

tf::Routine PlayerMovement::AttackRoutine() {
    IsAttacking = true;
    if (sharkMouthDmg) sharkMouthDmg->SetActive(true);
    if (m_SharkAnim) m_SharkAnim->PlayAttackAnim();
    float timer = 0;
    do {
        // GetSpeed sets the base speed before this resumes each frame, so this never compounds.
        m_ActualSpeed *= kLungeFactor;
        timer += tf::Time::DeltaTime();
        co_await tf::NextFrame{};
    } while (timer < kAttackSeconds);
    if (sharkMouthDmg) sharkMouthDmg->SetActive(false);
    IsAttacking = false;
}

void PlayerMovement::UpdateFov() {
    if (IsAttacking) {
        m_PlayerCam->targetFOV = static_cast<float>(sprintFOV);
        fovChanged = true;
    } else if (fovChanged) {
        m_PlayerCam->ResetFOV();
        fovChanged = false;
    }
}

void PlayerMovement::OnPhysicsStep() {
    if (m_Inert) return;
    const tf::Vec3 d = Rotating();
    m_Controller->Move(d * m_ActualSpeed / kSpeedScale);
}

tf::Vec3 PlayerMovement::Rotating() {
    if (!playerCamera) return tf::Vec3(0);
    tf::Vec3 d = playerCamera->TransformDirection(forwardVec);
    // With diveAngle 30 at the surface, looking 20 degrees down swims level and 40 degrees down
    // dives. Looking 40 degrees up also passes the angle test, but the clamp cuts the rise to 0.
    // Normalizing afterwards gives the levelled direction its full length back, so pitch does not
    // slow the shark.
    if (IsAboveWater()) d.y = CheckDivingAngle() ? tf::Math::Clamp(d.y, -1.0f, 0.0f) : 0.0f;
    d = tf::Math::Normalized(d);
    // A camera looking straight up at the surface leaves no direction: keep the heading, stay put.
    if (d == tf::Vec3(0)) return d;

    tf::Transform& self = GetTransform();
    const tf::Quat current = m_RigidBody ? m_RigidBody->Rotation() : self.Rotation();
    const tf::Quat target = tf::Math::LookRotation(d, tf::Math::Up);
    // A share of what is left, so the turn slows as it closes: at turnSmoothing 10, a 90 degree
    // gap shrinks by 9 degrees, then by 8.1.
    self.SetLocalRotation(tf::Math::Slerp(current, target, turnSmoothing / 100.0f));
    if (glm::dot(d, d) > 1.0f) d = tf::Math::Normalized(d);
    return d;
}

bool PlayerMovement::IsAboveWater() const {
    const std::optional<float> surface = SurfaceHeight();
    return surface && GetTransform().Position().y >= *surface;
}

bool PlayerMovement::CheckDivingAngle() const {
    if (!playerCamera) return false;
    const tf::Vec3 f = playerCamera->TransformDirection(forwardVec);
    return tf::Math::Angle(f, tf::Vec3(f.x, 0, f.z)) > diveAngle;
}

void PlayerMovement::Reflect(tf::TypeBuilder<PlayerMovement>& t) {
    t.Field("playerCamera", &PlayerMovement::playerCamera).Required();
    t.Field("sharkMouthDmg", &PlayerMovement::sharkMouthDmg).Required();
    t.Field("bubblesFx", &PlayerMovement::bubblesFx).Required();
    t.Field("idleSpeed", &PlayerMovement::idleSpeed).Range(0, 5);
    t.Field("sprintSpeed", &PlayerMovement::sprintSpeed).Range(0, 5);
    t.Field("sprintFOV", &PlayerMovement::sprintFOV).Range(50, 100);
    t.Field("turnSmoothing", &PlayerMovement::turnSmoothing).Range(1, 10);
    t.Field("diveAngle", &PlayerMovement::diveAngle).Range(15, 60);
    t.Field("waterOffset", &PlayerMovement::waterOffset);
    t.Field("m_TouchControls", &PlayerMovement::m_TouchControls);
    t.Field("boostBtn", &PlayerMovement::boostBtn).Required();
    t.Field("attackBtn", &PlayerMovement::attackBtn).Required();
}
