#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace tf {

/// A capsule along the object's local y axis.
class CapsuleCollider final : public Collider {
    TF_COMPONENT(CapsuleCollider)
public:
    float Radius() const { return m_Radius; }
    /// Full height, caps included; never less than twice the radius.
    float Height() const { return m_Height; }
    void SetSize(float radius, float height);

    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        ReflectCommon<CapsuleCollider>(t);
        t.Field("radius", &CapsuleCollider::m_Radius).Min(0);
        t.Field("height", &CapsuleCollider::m_Height).Min(0);
    }

protected:
    ColliderDesc Describe() const override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
};

}  // namespace tf
