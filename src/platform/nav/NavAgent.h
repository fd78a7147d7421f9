#pragma once
// An agent on the active navigation mesh: paths from its position, and simple following of a
// destination (straight along the path's corners at `speed`, in game time; no avoidance).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/Registry.h"

namespace tf {

class NavAgent final : public Component {
    TF_COMPONENT(NavAgent)
public:
    /// A path from the agent's position to `target` over its areas on the active mesh. False (status
    /// Invalid) without an active mesh or when either end is off it; true for complete and partial.
    bool CalculatePath(const Vec3& target, NavPath& path) const;
    /// Starts following a path to `target` (to its reachable end when partial); false when there is none.
    bool SetDestination(const Vec3& target);
    /// Stops following; the agent stays where it is.
    void Stop();
    bool HasPath() const { return m_Following; }
    /// The path being followed (the latest one set).
    const NavPath& Path() const { return m_Path; }
    /// Metres left along the path being followed; 0 when there is none.
    float RemainingDistance() const;

    /// Bit a for area a; -1 for all.
    std::uint32_t AreaMask() const;
    float Radius() const { return m_Radius; }
    float Height() const { return m_Height; }
    /// Metres per second.
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed > 0 ? speed : 0; }

    static void Reflect(TypeBuilder<NavAgent>& t) {
        t.Field("radius", &NavAgent::m_Radius).Range(0, 50);
        t.Field("height", &NavAgent::m_Height).Range(0, 100);
        t.Field("areaMask", &NavAgent::m_AreaMask).Range(-1, 65535);
        t.Field("speed", &NavAgent::m_Speed).Range(0, 1000);
        t.Field("stoppingDistance", &NavAgent::m_StoppingDistance).Range(0, 1000);
        t.Method("Stop", &NavAgent::Stop);
    }

protected:
    void OnUpdate() override;
    void OnDisable() override { Stop(); }

private:
    /// Says once per agent when the mesh was built for a narrower or lower agent than this one.
    void CheckFits(const NavMeshData& mesh) const;

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_AreaMask = -1;
    float m_Speed = 3.5f;
    float m_StoppingDistance = 0;
    NavPath m_Path;
    std::size_t m_NextCorner = 0;
    bool m_Following = false;
    mutable const NavMeshData* m_Checked = nullptr;
};

}  // namespace tf
