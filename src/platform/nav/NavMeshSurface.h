#pragma once
// The level's navigation mesh as a component. When it is enabled at scene load it loads its baked
// asset, or, without one, builds the mesh from the walkable static colliders of the loaded scenes,
// and makes the result the active mesh (NavMesh::SetActive). Failures are logged ("nav: ...") and
// leave no active mesh, so queries fail cleanly instead of answering from a stale one.
//
// The setting "loadBakedMeshes" of assets/settings/navigation.json (default true) set to false
// makes surfaces build from the scene even when they name a baked asset (level editing, baking).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"
#include "platform/scene/Registry.h"

namespace tf {

class ComponentRegistry;

/// A baked mesh in assets/navmesh/<name>.navmesh, written "navmesh:Name" in scene files.
struct NavMeshAsset {
    std::string name;  ///< empty for none
    friend bool operator==(const NavMeshAsset&, const NavMeshAsset&) = default;
};

template <>
struct Codec<NavMeshAsset> {
    static std::string Kind() { return "navmesh"; }
    static void Read(const Json& j, NavMeshAsset& asset, const ReadContext&);
    static void Write(const NavMeshAsset& asset, Json& out);
};

class NavMeshSurface final : public Component {
    TF_COMPONENT(NavMeshSurface)
public:
    /// The build settings from this surface's scene settings.
    NavBuildSettings BuildSettings() const;
    /// The mesh this surface made (null when loading or building failed, or before it was enabled).
    const std::shared_ptr<const NavMeshData>& Mesh() const { return m_Mesh; }
    const NavMeshAsset& BakedMesh() const { return m_BakedMesh; }

    /// Builds again from the walkable colliders as they are now (the level changed), and makes the
    /// new mesh active if this surface is enabled. On failure (logged) the previous mesh stays.
    bool Rebuild();
    /// The path of a baked asset: assets/navmesh/<name>.navmesh.
    static std::filesystem::path AssetPath(const std::string& name);

    static void Reflect(TypeBuilder<NavMeshSurface>& t) {
        t.Field("agentRadius", &NavMeshSurface::m_AgentRadius).Range(0, 50);
        t.Field("agentHeight", &NavMeshSurface::m_AgentHeight).Range(0.01, 100);
        t.Field("agentMaxClimb", &NavMeshSurface::m_AgentMaxClimb).Range(0, 100);
        t.Field("agentMaxSlope", &NavMeshSurface::m_AgentMaxSlope).Range(0, 90);
        t.Field("cellSize", &NavMeshSurface::m_CellSize).Range(0.01, 10);
        t.Field("cellHeight", &NavMeshSurface::m_CellHeight).Range(0.01, 10);
        t.Field("navMesh", &NavMeshSurface::m_BakedMesh);
        t.Method("Rebuild", &NavMeshSurface::RebuildFromScene);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RebuildFromScene() { Rebuild(); }
    /// Loads or builds; null with `error` set on failure.
    std::shared_ptr<const NavMeshData> Make(std::string& error) const;
    std::shared_ptr<const NavMeshData> BuildFromScene(std::string& error) const;

    float m_AgentRadius = 0.5f;
    float m_AgentHeight = 2.0f;
    float m_AgentMaxClimb = 0.9f;
    float m_AgentMaxSlope = 45.0f;
    float m_CellSize = 0.3f;
    float m_CellHeight = 0.2f;
    NavMeshAsset m_BakedMesh;
    std::shared_ptr<const NavMeshData> m_Mesh;
    bool m_Made = false;
};

/// Appends the triangles of every walkable collider of the loaded scenes, in world space: enabled,
/// not a trigger, navigationArea 0..15, on an active object, and not moved by the simulation (a
/// dynamic rigid body). Boxes as boxes, spheres and capsules triangulated, meshes as their
/// triangles (the side their winding faces is the walkable one). Returns the colliders used.
int CollectWalkableGeometry(NavBuildInput& input);

/// Registers NavMeshSurface and NavAgent.
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace tf
