#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace tf {

class BoxCollider final : public Collider {
    TF_COMPONENT(BoxCollider)
public:
    /// Full size along the local axes, in metres (before the transform's scale).
    Vec3 Size() const { return m_Size; }
    void SetSize(const Vec3& size);

    static void Reflect(TypeBuilder<BoxCollider>& t) {
        ReflectCommon<BoxCollider>(t);
        t.Field("size", &BoxCollider::m_Size);
    }

protected:
    ColliderDesc Describe() const override;

private:
    Vec3 m_Size{1};
};

}  // namespace tf
