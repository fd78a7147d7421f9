#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace tf {

/// An upright capsule moved by Move: it slides along what it touches and never ends inside it.
/// The capsule does not turn with the object; scale does not change it.
class CharacterController final : public Collider {
    TF_COMPONENT(CharacterController)
public:
    /// Moves by `displacement` metres (world axes) and writes the result to the transform.
    /// Returns the CollisionFlags of this move.
    unsigned Move(const Vec3& displacement);
    unsigned Flags() const { return m_Flags; }
    bool IsGrounded() const { return (m_Flags & CollisionBelow) != 0; }

    float Radius() const { return m_Radius; }
    float Height() const { return m_Height; }
    float SkinWidth() const { return m_SkinWidth; }
    void SetShape(float radius, float height, float skinWidth);

    static void Reflect(TypeBuilder<CharacterController>& t) {
        t.Field("center", &CharacterController::m_Center);
        t.Field("layer", &CharacterController::m_Layer).Range(0, kLayerCount - 1);
        t.Field("radius", &CharacterController::m_Radius).Min(0);
        t.Field("height", &CharacterController::m_Height).Min(0);
        t.Field("skinWidth", &CharacterController::m_SkinWidth).Min(0);
        t.Field("slopeLimit", &CharacterController::m_SlopeLimit).Range(0, 90);
    }

protected:
    ColliderId CreateIn(PhysicsWorld& world) override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    unsigned m_Flags = 0;
};

}  // namespace tf
