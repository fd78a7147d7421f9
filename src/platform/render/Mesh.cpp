/*
 * Builds art kit meshes on demand and measures the bounding sphere of each. A lookup returns the
 * cached mesh if there is one; otherwise it builds the mesh, names it, computes its bounds and
 * only then stores it, so callers never see a half-finished mesh.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/render/ArtKit.h"

namespace tf {

void Mesh::ComputeBounds() {
    if (vertices.empty()) return;
    // Inverted corners, so the first vertex replaces both.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    boundsCenter = (lo + hi) * 0.5f;
    boundsRadius = 0;
    for (const auto& v : vertices) boundsRadius = std::max(boundsRadius, glm::length(v.position - boundsCenter));
    // Pose weights move vertices: keep them inside the bounds so culling never clips a swaying tail.
    float reach = 0;
    for (const auto& v : vertices) reach = std::max(reach, glm::length(v.deform));
    boundsRadius += reach;
}

MeshPtr MeshCatalogue::Find(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, MeshPtr> built;
    // Held during the build as well, so two threads asking for one name cannot both build it.
    const std::lock_guard lock(mutex);
    if (auto it = built.find(std::string(name)); it != built.end()) return it->second;
    for (const auto& e : artkit::Entries())
        if (name == e.name) {
            auto mesh = std::make_shared<Mesh>(e.build());
            mesh->name = e.name;
            mesh->ComputeBounds();
            built.emplace(mesh->name, mesh);
            return mesh;
        }
    return nullptr;
}

std::vector<std::string> MeshCatalogue::Names() {
    std::vector<std::string> names;
    for (const auto& e : artkit::Entries()) names.emplace_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tf
