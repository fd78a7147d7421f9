#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace tf {

class SphereCollider final : public Collider {
    TF_COMPONENT(SphereCollider)
public:
    /// Metres, scaled by the largest axis of the transform's scale.
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);

    static void Reflect(TypeBuilder<SphereCollider>& t) {
        ReflectCommon<SphereCollider>(t);
        t.Field("radius", &SphereCollider::m_Radius).Min(0);
    }

protected:
    ColliderDesc Describe() const override;

private:
    float m_Radius = 0.5f;
};

}  // namespace tf
