#pragma once

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace tf {

/// Static triangle soup (terrain, rocks). Never dynamic; a RigidBody beside it stays kinematic.
class MeshCollider final : public Collider {
    TF_COMPONENT(MeshCollider)
public:
    /// Replaces the triangles (object-local vertices, three indices per triangle).
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& Vertices() const { return m_Vertices; }
    const std::vector<int>& Triangles() const { return m_Triangles; }

    static void Reflect(TypeBuilder<MeshCollider>& t) {
        ReflectCommon<MeshCollider>(t);
        t.Field("vertices", &MeshCollider::m_Vertices);
        t.Field("triangles", &MeshCollider::m_Triangles).Min(0);
    }

protected:
    ColliderDesc Describe() const override;
    bool HasShape() const override { return !m_Triangles.empty(); }

private:
    std::vector<Vec3> m_Vertices;
    std::vector<int> m_Triangles;
};

}  // namespace tf
