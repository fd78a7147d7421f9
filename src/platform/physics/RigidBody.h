#pragma once
// A body for the colliders of its object: dynamic (moved by the simulation, which writes the pose
// back to the transform after each step) or kinematic (moved by the transform). Its orientation is
// the object's world rotation either way.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

class Collider;

class RigidBody final : public Component {
    TF_COMPONENT(RigidBody)
public:
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    /// Kilograms, > 0.
    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);

    /// World orientation (of the simulated body when dynamic).
    Quat Rotation() const;
    void SetRotation(const Quat& rotation);
    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    /// Metres per second; zero unless dynamic.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);

    /// The collider this body drives: the first collider of the object that is not a character.
    Collider* BodyCollider() const;

    static void Reflect(TypeBuilder<RigidBody>& t) {
        t.Field("isKinematic", &RigidBody::m_IsKinematic);
        t.Field("mass", &RigidBody::m_Mass).Min(0.0001);
        t.Field("useGravity", &RigidBody::m_UseGravity);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider;
    /// Applies this body's kind to its collider (or kinematic when the body is off).
    void Apply(bool active) const;

    bool m_IsKinematic = false;
    float m_Mass = 1.0f;
    bool m_UseGravity = true;
};

}  // namespace tf
