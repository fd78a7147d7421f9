#pragma once
// Navigation meshes: built from walkable triangle soup (Recast), queried for nearest points and
// paths (Detour), and saved to or loaded from bytes so that a level's mesh can be baked once.
//
// Areas: up to 16 kinds of ground (0..15); a query's area mask says which it may use (bit a for
// area a; kAllAreas for all). Main-thread only: queries reuse one search buffer per mesh.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

inline constexpr int kNavAreaCount = 16;
inline constexpr std::uint32_t kAllAreas = 0xffffu;

/// Triangle soup to build from, in world space (x right, y up, z forward).
struct NavBuildInput {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle
    std::vector<std::uint8_t> areas;     ///< one per triangle, 0..15; empty means all area 0

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, std::uint8_t area = 0);
    /// The twelve triangles of a box (half extents along its rotated axes).
    void AddBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1, 0, 0, 0), std::uint8_t area = 0);
};

/// Voxel and agent settings of a build, in metres and degrees.
struct NavBuildSettings {
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.0f;
    /// Islands smaller than this many cells (squared side) are dropped.
    float regionMinSize = 8;
    float regionMergeSize = 20;
    float edgeMaxLength = 12;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6;
    float detailSampleMaxError = 1;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    /// Start, turning points, end (the end is the reachable point nearest the target when partial).
    std::vector<Vec3> corners;
};

/// What a built mesh covers and which agent it was built for.
struct NavMeshSummary {
    int polygons = 0;
    int vertices = 0;
    Vec3 boundsMin{0}, boundsMax{0};  ///< world-space box of the mesh, metres
    float agentRadius = 0, agentHeight = 0, agentMaxClimb = 0;
};

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Builds a mesh; null with `error` set when the input is unusable or nothing is walkable.
    static std::unique_ptr<NavMeshData> Build(const NavBuildInput& input, const NavBuildSettings& settings,
                                              std::string& error);
    /// The built mesh as bytes (a small header, then the mesh data).
    std::vector<std::uint8_t> Serialize() const;
    /// Reads Serialize's bytes; null with `error` set for anything damaged or foreign.
    static std::unique_ptr<NavMeshData> Deserialize(std::span<const std::uint8_t> bytes, std::string& error);
    bool SaveFile(const std::filesystem::path& path, std::string& error) const;
    static std::unique_ptr<NavMeshData> LoadFile(const std::filesystem::path& path, std::string& error);

    /// The point of the mesh nearest `point` within `maxDistance` metres, over the masked areas.
    bool NearestPoint(const Vec3& point, float maxDistance, std::uint32_t areaMask, Vec3& found) const;
    /// A path over the masked areas; start and target are first snapped to the mesh within
    /// `QueryExtents`. Returns false (status Invalid, no corners) when either is off the mesh.
    bool CalculatePath(const Vec3& start, const Vec3& target, std::uint32_t areaMask, NavPath& path) const;
    int PolygonCount() const;
    NavMeshSummary Summary() const;

    /// How far from the mesh a path's ends may be (half extents of the search box, metres).
    Vec3 QueryExtents{2.0f, 4.0f, 2.0f};

    struct Impl;

private:
    NavMeshData();
    std::unique_ptr<Impl> m_Impl;
};

/// The level's mesh for game code: the queries of the mesh made active at scene load.
class NavMesh {
public:
    static void SetActive(std::shared_ptr<const NavMeshData> mesh);
    static const std::shared_ptr<const NavMeshData>& Active();
    /// False with `found` untouched when no mesh is active.
    static bool NearestPoint(const Vec3& point, float maxDistance, std::uint32_t areaMask, Vec3& found);
    static bool CalculatePath(const Vec3& start, const Vec3& target, std::uint32_t areaMask, NavPath& path);
};

}  // namespace tf
