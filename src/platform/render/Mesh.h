#pragma once
// Meshes of the procedural art kit, named in a catalogue ("mesh:Shark" in scene files).
//
// Meshes are flat-shaded triangle lists: every triangle has its own three vertices, so the colour
// of a face is exact and the renderer derives face normals from screen-space derivatives (which
// also keeps deformed and wave-displaced faces correctly lit). A mesh is built once per process,
// on first use, and shared by every renderer that names it.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

struct MeshVertex {
    Vec3 position{0};
    Vec3 color{1};
    /// Pose weights in metres, in the mesh's own space: x moves sideways with "tailSway", y drops
    /// with "jawOpen", z rises with "armKick" (signed, so limbs alternate).
    Vec3 deform{0};
    Vec2 uv{0};
};

struct Mesh {
    std::string name;
    std::vector<MeshVertex> vertices;  ///< three per triangle
    Vec3 boundsCenter{0};
    float boundsRadius = 0;
    /// Strength of a rim of sky and sun light along the silhouette, for a mesh that must read
    /// against dark water and a bright surface alike (the shark); 0 for none.
    float rim = 0;

    void ComputeBounds();
};

using MeshPtr = std::shared_ptr<const Mesh>;

class MeshCatalogue {
public:
    /// The mesh of this name, built on first use; null for an unknown name. Thread-safe.
    static MeshPtr Find(std::string_view name);
    /// Every name the catalogue can build, sorted.
    static std::vector<std::string> Names();
};

}  // namespace tf
