// The navigation surface: baked or built meshes at scene load, and the walkable geometry of colliders.

#include "platform/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

namespace {

// Read strips this prefix and Write puts it back, so an asset name in memory is bare:
// "navmesh:Harbor" in a scene file is held as "Harbor".
constexpr std::string_view kAssetPrefix = "navmesh:";

// Asset names become file names: plain names only, so no asset reaches outside its folder.
bool IsAssetName(std::string_view name) {
    // An empty name fails here, so the bare text "navmesh:" is rejected rather than read as no
    // asset; null is the way to say that.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        // Dots, slashes and colons are not in the list, so "../x" already fails at its first
        // character.
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    });
}

/// Baked meshes are read once per run and shared, like every asset.
struct BakedMeshes : RunState {
    std::map<std::string, std::shared_ptr<const NavMeshData>, std::less<>> byName;
};

// Only a successful load enters the cache. A failed one is tried from disk again at the next call,
// and a cache hit leaves `error` untouched.
std::shared_ptr<const NavMeshData> LoadBaked(const std::string& name, std::string& error) {
    auto& cache = PerRun<BakedMeshes>().byName;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const NavMeshData> mesh = NavMeshData::LoadFile(NavMeshSurface::AssetPath(name), error);
    if (mesh) cache.emplace(name, mesh);
    return mesh;
}

/// Adds a triangle of a convex shape facing away from a point inside it (Recast walks on the
/// side a triangle faces, so the top of a shape must face up whatever the transform did).
void AddOutward(NavBuildInput& in, const Vec3& a, Vec3 b, Vec3 c, const Vec3& inside, std::uint8_t area) {
    // The length of the cross product is twice the triangle's area, so the test below drops areas
    // under about 5e-7. Such slivers have no dependable facing; the collapsed pole rings of
    // AddCapsule rely on being dropped here.
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, n) < 1e-12f) return;
    // The vector from `inside` to the triangle's centroid points outward on a convex shape. A
    // normal that points against it means the winding is inward, and swapping two corners reverses
    // it. A concave shape would break this test.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    in.AddTriangle(a, b, c, area);
}

void AddBox(NavBuildInput& in, const Vec3& origin, const Quat& rotation, const Vec3& half, std::uint8_t area) {
    // The bits of a corner's index choose its signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
    // 6 (binary 110) is therefore (-x, +y, +z).
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = origin + rotation * Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    // The four corners of a face share one bit: 2, 6, 7, 3 all have the y bit set and form the
    // top. They are listed around the edge, not crosswise, so the loop can split the face along
    // the diagonal from its first to its third corner. Winding need not be right, as AddOutward
    // corrects it.
    static constexpr int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        AddOutward(in, corner[f[0]], corner[f[1]], corner[f[2]], origin, area);
        AddOutward(in, corner[f[0]], corner[f[2]], corner[f[3]], origin, area);
    }
}

/// A capsule along the rotated y axis (`halfSegment` 0 makes a sphere), as rings of a UV sphere
/// whose upper half is lifted and lower half lowered by `halfSegment`.
void AddCapsule(NavBuildInput& in, const Vec3& origin, const Quat& rotation, float radius, float halfSegment,
                std::uint8_t area) {
    constexpr int kRings = 8;  // even, so the equator splits the halves
    constexpr int kSegments = 16;
    // Nine latitudes with the equator doubled give ten rings and nine bands. At radius 0.5 with a
    // cylinder part, 9 * 16 * 2 = 288 triangles are offered and 256 kept, since half of each pole
    // band is degenerate. For a sphere the two equator rings coincide, so that band drops out too
    // and 224 remain.
    std::vector<std::vector<Vec3>> rings;
    for (int i = 0; i <= kRings; ++i) {
        // The angle runs from the top pole (0) to the bottom pole (pi). At i = 2 it is 45 degrees,
        // so a radius of 1 gives a height and a ring radius of about 0.71.
        const float phi = Math::Pi * float(i) / kRings;
        const float y = radius * std::cos(phi), ring = radius * std::sin(phi);
        const auto makeRing = [&](float lift) {
            std::vector<Vec3> points;
            for (int j = 0; j < kSegments; ++j) {
                const float theta = 2 * Math::Pi * float(j) / kSegments;
                points.push_back(origin + rotation * Vec3(ring * std::cos(theta), y + lift, ring * std::sin(theta)));
            }
            rings.push_back(std::move(points));
        };
        if (i < kRings / 2) {
            makeRing(halfSegment);
        } else if (i == kRings / 2) {
            makeRing(halfSegment);
            makeRing(-halfSegment);  // the band between is the cylinder
        } else {
            makeRing(-halfSegment);
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int j = 0; j < kSegments; ++j) {
            // The last segment joins back to the first (j = 15 gives k = 0), which closes the
            // ring.
            const int k = (j + 1) % kSegments;
            AddOutward(in, rings[r][std::size_t(j)], rings[r + 1][std::size_t(j)], rings[r + 1][std::size_t(k)], origin, area);
            AddOutward(in, rings[r][std::size_t(j)], rings[r + 1][std::size_t(k)], rings[r][std::size_t(k)], origin, area);
        }
}

// A disabled or kinematic body does not count as moving its collider, nor does a body whose
// BodyCollider is a different collider.
bool MovedBySimulation(const Collider& c) {
    if (dynamic_cast<const MeshCollider*>(&c)) return false;  // meshes never move
    const RigidBody* body = c.AttachedRigidBody();
    return body && body->Enabled() && !body->IsKinematic() && body->BodyCollider() == &c;
}

/// Adds one collider's triangles; false (with `why`) when it has nothing usable.
bool AddCollider(NavBuildInput& in, const Collider& c, std::string& why) {
    const Transform& t = c.GetTransform();
    const Vec3 scale = t.LossyScale();
    // Extents use the scale without its sign, because a mirrored object still has positive sizes;
    // the centre offset keeps the sign. With an x scale of -2, a centre at x = 1 lands at -2 while
    // a width of 1 becomes 2.
    const Vec3 size = glm::abs(scale);
    const Quat rotation = t.Rotation();
    // As the physics world places shapes: the centre offset is scaled and turned with the object.
    const Vec3 origin = t.Position() + rotation * (c.Center() * scale);
    // The caller has already dropped negative areas; -1 would wrap to 255 in this cast.
    const auto area = static_cast<std::uint8_t>(c.NavigationArea());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 half = box->Size() * 0.5f * size;
        // Written as a negated "greater than" so that NaN is turned away along with zero and
        // negative sizes.
        if (!(half.x > 0 && half.y > 0 && half.z > 0)) return why = "its box has no volume", false;
        AddBox(in, origin, rotation, half, area);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with
        // scale (1, 3, 2) becomes 1.5.
        const float r = sphere->Radius() * std::max({size.x, size.y, size.z});
        if (!(r > 0)) return why = "its sphere has no radius", false;
        AddCapsule(in, origin, rotation, r, 0, area);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = capsule->Radius() * std::max(size.x, size.z);
        // The height includes both caps and is raised to at least the diameter, so the half
        // segment passed on is not negative. Height 2 and radius 0.5 give 2 / 2 - 0.5 = 0.5;
        // height 0.6 is raised to 1 and gives 0, a sphere.
        const float h = std::max(capsule->Height() * size.y, 2 * r);
        if (!(r > 0)) return why = "its capsule has no radius", false;
        AddCapsule(in, origin, rotation, r, h / 2 - r, area);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const auto& vertices = mesh->Vertices();
        const auto& triangles = mesh->Triangles();
        // Both mesh checks run before the first triangle is added, so a rejected mesh leaves
        // nothing half-written in `in`.
        if (triangles.empty() || triangles.size() % 3 != 0) return why = "its mesh has no whole triangles", false;
        for (int i : triangles)
            if (i < 0 || std::size_t(i) >= vertices.size()) return why = "its mesh names a missing vertex", false;
        // A mirroring scale turns the winding over; keep the authored side walkable.
        const bool mirrored = scale.x * scale.y * scale.z < 0;
        const Vec3 position = t.Position();
        // Only an odd number of negative axes mirrors: scale (-1, 1, 1) has a negative product and
        // swaps the last two corners, while (-1, 1, -1) is just a half turn about y and keeps the
        // winding.
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const auto at = [&](std::size_t k) { return position + rotation * (vertices[std::size_t(triangles[k])] * scale); };
            if (mirrored)
                in.AddTriangle(at(i), at(i + 2), at(i + 1), area);
            else
                in.AddTriangle(at(i), at(i + 1), at(i + 2), area);
        }
    } else {
        return why = "its shape is not one navigation knows", false;
    }
    return true;
}

}  // namespace

void Codec<NavMeshAsset>::Read(const Json& j, NavMeshAsset& asset, const ReadContext&) {
    if (j.is_null()) {
        asset.name.clear();
        return;
    }
    const std::string* text = j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
    // The order matters: the null test guards the dereference, and the prefix test guarantees that
    // the text is long enough for substr, which throws when it starts past the end.
    if (!text || !text->starts_with(kAssetPrefix) || !IsAssetName(std::string_view(*text).substr(kAssetPrefix.size())))
        throw FieldError{"", "must be a navigation mesh asset (\"navmesh:Name\", letters, digits, _ and -) or null"};
    asset.name = text->substr(kAssetPrefix.size());
}

void Codec<NavMeshAsset>::Write(const NavMeshAsset& asset, Json& out) {
    // An empty name is written as null, which Read turns back into an empty name.
    out = asset.name.empty() ? Json(nullptr) : Json(std::string(kAssetPrefix) + asset.name);
}

// Triangles are appended to whatever `input` already holds. Colliders that are not candidates are
// passed over silently, while ones marked walkable that can't be used are logged, so a hole in the
// mesh can be traced to its cause.
int CollectWalkableGeometry(NavBuildInput& input) {
    int used = 0;
    for (SceneObject* o : Runtime::Current().AllObjects(false)) {
        for (Collider* c : o->GetComponents<Collider>()) {
            if (c->NavigationArea() < 0 || !c->Enabled() || c->IsTrigger() || dynamic_cast<CharacterController*>(c)) continue;
            if (MovedBySimulation(*c)) {
                Log::Warning("nav: " + std::string(c->TypeName()) + " is walkable but moved by its rigid body; left out", c);
                continue;
            }
            std::string why;
            if (AddCollider(input, *c, why))
                ++used;
            else
                Log::Warning("nav: walkable " + std::string(c->TypeName()) + " left out: " + why, c);
        }
    }
    return used;
}

std::filesystem::path NavMeshSurface::AssetPath(const std::string& name) {
    return Settings::AssetsDir() / "navmesh" / (name + ".navmesh");
}

// Only agent and cell sizes come from the component; the region, edge and detail settings keep the
// defaults of NavBuildSettings.
NavBuildSettings NavMeshSurface::BuildSettings() const {
    NavBuildSettings s;
    s.agentRadius = m_AgentRadius;
    s.agentHeight = m_AgentHeight;
    s.agentMaxClimb = m_AgentMaxClimb;
    s.agentMaxSlope = m_AgentMaxSlope;
    s.cellSize = m_CellSize;
    s.cellHeight = m_CellHeight;
    return s;
}

std::shared_ptr<const NavMeshData> NavMeshSurface::BuildFromScene(std::string& error) const {
    NavBuildInput input;
    if (CollectWalkableGeometry(input) == 0) {
        error = "no walkable geometry (no enabled static collider has a navigationArea of 0..15)";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<NavMeshData> mesh = NavMeshData::Build(input, BuildSettings(), why);
    if (!mesh) error = "building the mesh failed: " + why;
    return mesh;
}

std::shared_ptr<const NavMeshData> NavMeshSurface::Make(std::string& error) const {
    // A named asset that fails to load does not fall back to building from the scene: the result
    // is null and the error reaches the log through OnEnable.
    if (!m_BakedMesh.name.empty() && Settings::GetBool("navigation", "loadBakedMeshes", true)) {
        std::string why;
        auto mesh = LoadBaked(m_BakedMesh.name, why);
        if (!mesh) error = "baked mesh navmesh:" + m_BakedMesh.name + " is unusable: " + why;
        return mesh;
    }
    return BuildFromScene(error);
}

void NavMeshSurface::OnEnable() {
    if (!m_Made) {
        // Set before the attempt, so a failure is not retried or logged again at each enable.
        // Rebuild is the way to get a mesh after that.
        m_Made = true;
        std::string error;
        m_Mesh = Make(error);
        if (!m_Mesh) {
            Log::Error("nav: " + error, this);
            // Withdraws whatever mesh was active, even another surface's, so that queries do not
            // answer from a different level's ground.
            NavMesh::SetActive(nullptr);
            return;
        }
    }
    // Enabling again reuses the mesh made the first time. After a failed first attempt there is
    // none, and the active mesh is left as it is.
    if (m_Mesh) NavMesh::SetActive(m_Mesh);
}

void NavMeshSurface::OnDisable() {
    // Another surface may have taken over meanwhile; only withdraw our own mesh.
    if (m_Mesh && NavMesh::Active() == m_Mesh) NavMesh::SetActive(nullptr);
}

bool NavMeshSurface::Rebuild() {
    std::string error;
    // Goes straight to the scene and ignores a named baked asset. The result stays in a local
    // until it is known to be good, which is how the previous mesh survives a failure.
    std::shared_ptr<const NavMeshData> mesh = BuildFromScene(error);
    if (!mesh) {
        Log::Error("nav: " + error + "; the previous mesh stays", this);
        return false;
    }
    m_Mesh = std::move(mesh);
    // Without this, a surface rebuilt before its first enable would have its new mesh replaced by
    // Make in OnEnable.
    m_Made = true;
    if (IsActiveAndEnabled()) NavMesh::SetActive(m_Mesh);
    return true;
}

void RegisterNavComponents(ComponentRegistry& registry) {
    registry.Register<NavMeshSurface>();
    registry.Register<NavAgent>();
}

}  // namespace tf
