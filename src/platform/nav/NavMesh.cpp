// Navigation meshes on Recast (build) and Detour (queries). One tile covers the level.

#include "platform/nav/NavMesh.h"

#include "platform/core/Files.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tf {

namespace {

// Serialize copies this in the machine's own byte order. On a little-endian machine the file
// therefore starts with the letters T, F, N, V.
constexpr std::uint32_t kFileMagic = 0x564e4654;  // "TFNV"
// Deserialize accepts exactly this version and no older one. Its error text spells out the 1 by
// hand, so the two change together.
constexpr std::uint32_t kFileVersion = 1;
// Caps both the polygons of a path and its corners. Impl sizes its two scratch buffers from it,
// and a route through more polygons than this comes back as partial.
constexpr int kMaxPathPolys = 512;
// Size of Detour's node pool for one search. When a search runs out of nodes, Detour returns the
// best route found so far, which CalculatePath reports as partial.
constexpr int kMaxSearchNodes = 4096;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8. Detour pads each section of a tile
// this way, so ValidTile must use the same rounding to find them.
int Align4(std::size_t n) { return int((n + 3) & ~std::size_t(3)); }

// Recast keeps area 0 for "not walkable"; our area a is Recast area a + 1 and polygon flag bit a.
unsigned char RecastArea(std::uint8_t area) { return static_cast<unsigned char>(area + 1); }

// Owns the result of each Recast stage, so RunRecast and Build can return at any failure without
// freeing by hand. Stages not reached stay null, which Recast's free functions accept.
struct RecastBuffers {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* mesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

/// Checks tile data as Detour will read it in place: counts, layout and every index it follows.
bool ValidTile(const unsigned char* data, std::size_t size, std::string& error) {
    if (size < sizeof(dtMeshHeader)) return error = "mesh data is shorter than its header", false;
    dtMeshHeader h;
    // Copied out rather than cast, because the bytes follow a 12-byte file header in a caller's
    // buffer and need not be aligned for the struct.
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return error = "not mesh data of this version", false;
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // The bounds come before any size arithmetic. A negative count would turn huge when converted
    // to size_t, and with at most 2^24 entries each section size still fits the int that Align4
    // returns.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return error = "mesh data has an impossible count", false;
    // Polygons store vertex indices as unsigned short, hence the upper limit of 0xffff.
    if (h.polyCount < 1 || h.vertCount < 3 || h.vertCount > 0xffff) return error = "mesh data has no polygons", false;
    // MakeTile supplies no off-mesh connections and one detail mesh per polygon. Any other layout
    // would make the section sizes and index checks below wrong.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount)
        return error = "mesh data has a layout this runtime does not build", false;
    // The sections in the order Detour lays them out: header, vertices, polygons, links, detail
    // meshes, detail vertices, detail triangles, search tree. The total must match exactly, which
    // keeps every pointer step below inside the data.
    const std::size_t need = std::size_t(Align4(sizeof(dtMeshHeader))) + Align4(sizeof(float) * 3 * h.vertCount) +
                             Align4(sizeof(dtPoly) * h.polyCount) + Align4(sizeof(dtLink) * h.maxLinkCount) +
                             Align4(sizeof(dtPolyDetail) * h.detailMeshCount) + Align4(sizeof(float) * 3 * h.detailVertCount) +
                             Align4(4 * std::size_t(h.detailTriCount)) + Align4(sizeof(dtBVNode) * h.bvNodeCount);
    if (need != size) return error = "mesh data size does not match its header", false;
    for (float f : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor, h.bmin[0], h.bmin[1], h.bmin[2],
                    h.bmax[0], h.bmax[1], h.bmax[2]})
        if (!std::isfinite(f)) return error = "mesh data has a value that is not a number", false;

    // From here p walks the sections in that same order, each step padded by Align4. Adding or
    // reordering a step shifts everything after it.
    const unsigned char* p = data + Align4(sizeof(dtMeshHeader));
    const auto* verts = reinterpret_cast<const float*>(p);
    p += Align4(sizeof(float) * 3 * h.vertCount);
    std::vector<dtPoly> polys(std::size_t(h.polyCount));
    std::memcpy(polys.data(), p, sizeof(dtPoly) * polys.size());
    // Steps over the links without checking them, since Detour rebuilds the link list when it adds
    // the tile.
    p += Align4(sizeof(dtPoly) * h.polyCount) + Align4(sizeof(dtLink) * h.maxLinkCount);
    std::vector<dtPolyDetail> details(std::size_t(h.detailMeshCount));
    std::memcpy(details.data(), p, sizeof(dtPolyDetail) * details.size());
    p += Align4(sizeof(dtPolyDetail) * h.detailMeshCount);
    const auto* detailVerts = p;
    p += Align4(sizeof(float) * 3 * h.detailVertCount);
    const unsigned char* tris = p;
    p += Align4(4 * std::size_t(h.detailTriCount));
    std::vector<dtBVNode> nodes(std::size_t(h.bvNodeCount));
    std::memcpy(nodes.data(), p, sizeof(dtBVNode) * nodes.size());

    for (int i = 0; i < 3 * h.vertCount; ++i) {
        float f;
        std::memcpy(&f, verts + i, sizeof f);
        if (!std::isfinite(f)) return error = "mesh vertex is not a number", false;
    }
    for (int i = 0; i < 3 * h.detailVertCount; ++i) {
        float f;
        std::memcpy(&f, detailVerts + sizeof(float) * std::size_t(i), sizeof f);
        if (!std::isfinite(f)) return error = "mesh detail vertex is not a number", false;
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = polys[std::size_t(i)];
        // Detour keeps a polygon's vertices in fixed arrays of DT_VERTS_PER_POLYGON entries, so a
        // larger count would read past them.
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND)
            return error = "mesh polygon " + std::to_string(i) + " is malformed", false;
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return error = "mesh polygon " + std::to_string(i) + " names a missing vertex", false;
            // Neighbours are stored plus one, with 0 for a border edge. With 10 polygons the value
            // 10 names polygon 9 and is valid, while 11 is refused. DT_EXT_LINK marks an edge
            // towards another tile, whose value is not a polygon index.
            const unsigned short nei = poly.neis[v];
            if (!(nei & DT_EXT_LINK) && nei > h.polyCount)
                return error = "mesh polygon " + std::to_string(i) + " names a missing neighbour", false;
        }
        const dtPolyDetail& d = details[std::size_t(i)];
        // Widened to size_t before adding, so a base near the 32-bit limit cannot wrap round and
        // pass.
        if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h.detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > std::size_t(h.detailTriCount))
            return error = "mesh detail of polygon " + std::to_string(i) + " is out of range", false;
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(d.triBase + t) * 4 + unsigned(k)] >= poly.vertCount + d.vertCount)
                    return error = "mesh detail triangle of polygon " + std::to_string(i) + " is out of range", false;
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        // A value of 0 or more is a leaf's polygon index. A negative one is the distance Detour
        // jumps forward to skip a subtree: in a tree of 7 nodes, -5 at node 2 leads to 7, just
        // past the end, which ends the walk.
        const int index = nodes[std::size_t(i)].i;
        if (index >= 0 ? index >= h.polyCount : (index == INT32_MIN || i - index > h.bvNodeCount))
            return error = "mesh search tree is malformed", false;
    }
    return true;
}

}  // namespace

void NavBuildInput::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, std::uint8_t area) {
    // Triangles put straight into indices without an area count as area 0. With two of those
    // already present, areas grows to 2 before the new entry, so it lines up with the third
    // triangle.
    if (areas.size() < indices.size() / 3) areas.resize(indices.size() / 3, 0);
    // The triangle gets three vertices of its own, and none are shared with earlier triangles.
    const auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

// Adds 12 triangles. h holds half sizes along the box's own axes, applied before the rotation.
void NavBuildInput::AddBox(const Vec3& center, const Vec3& h, const Quat& rotation, std::uint8_t area) {
    Vec3 corner[8];
    // The bits of i choose the side on x, y and z. Corner 5 is binary 101, so it lies at +x, -y,
    // +z.
    for (int i = 0; i < 8; ++i)
        corner[i] = center + rotation * Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // Recast walks on triangles whose (b - a) × (c - a) points up: the top face is wound that way,
    // the bottom the other way, the sides do not matter.
    static constexpr int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // With positive half sizes all six faces are wound outwards, so for a rotated box it is the
    // face that ends up on top that can be walked on. Each quad is split along the diagonal from
    // its first to its third corner.
    for (const auto& f : faces) {
        AddTriangle(corner[f[0]], corner[f[1]], corner[f[2]], area);
        AddTriangle(corner[f[0]], corner[f[2]], corner[f[3]], area);
    }
}

// Holds the Detour objects behind NavMeshData. CalculatePath overwrites polys and straight on each
// call even though it is const, so path calls on one mesh must not overlap.
struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<std::uint8_t> tile;  // a copy of the tile data, for Serialize
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxPathPolys * 3);

    ~Impl() {
        // The query points into the mesh, so it goes first. Both calls accept null, which covers
        // an Init that stopped half-way.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    /// Takes tile data allocated with dtAlloc; frees it on failure.
    bool Init(unsigned char* data, int size, std::string& error) {
        // Copied before mesh->init, because Detour writes its links into the tile in place.
        // Serialize thus returns the bytes as they were created or loaded.
        tile.assign(data, data + size);
        mesh = dtAllocNavMesh();
        query = dtAllocNavMeshQuery();
        if (!mesh || !query) {
            dtFree(data);
            return error = "out of memory", false;
        }
        // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds. Until then it is still
        // ours, so the failure branch frees it.
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return error = "mesh data was refused", false;
        }
        // No dtFree here: the mesh already owns the data, and a second free would corrupt the
        // heap. ~Impl releases it.
        if (dtStatusFailed(query->init(mesh, kMaxSearchNodes))) return error = "mesh query could not start", false;
        return true;
    }

    // A polygon passes when its flag bit is in the mask. Mask 5 lets through areas 0 and 2, and -1
    // lets through all 16. Area costs keep Detour's default of 1, so an area can be shut out but
    // is not otherwise preferred or avoided.
    static dtQueryFilter Filter(std::uint32_t areaMask) {
        dtQueryFilter f;
        f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffffu));
        f.setExcludeFlags(0);
        return f;
    }
};

NavMeshData::NavMeshData() : m_Impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMeshData::~NavMeshData() = default;

namespace {

/// Why the input or settings cannot make a mesh; empty when they can.
std::string CheckBuildInput(const NavBuildInput& in, const NavBuildSettings& s) {
    const std::size_t triangles = in.indices.size() / 3;
    if (triangles == 0 || in.indices.size() % 3 != 0) return "navmesh: input has no whole triangles";
    // An empty list is allowed and means area 0 for each triangle. RunRecast relies on the sizes
    // matching otherwise.
    if (!in.areas.empty() && in.areas.size() != triangles) return "navmesh: one area per triangle is needed";
    for (std::uint32_t i : in.indices)
        if (i >= in.vertices.size()) return "navmesh: index " + std::to_string(i) + " has no vertex";
    for (const Vec3& v : in.vertices)
        if (!Finite(v)) return "navmesh: a vertex is not a number";
    // A larger area would not fit the 16 flag bits that MakeTile and Filter work with.
    for (std::uint8_t a : in.areas)
        if (a >= kNavAreaCount) return "navmesh: area " + std::to_string(a) + " is outside 0..15";
    // Radius, climb and detail error may be zero, so they are raised by one before the shared test
    // for values above zero.
    const float values[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius + 1, s.agentMaxClimb + 1,
                            s.agentMaxSlope, s.edgeMaxError, s.detailSampleMaxError + 1};
    // Written as !(v > 0) so that NaN, for which every comparison is false, is refused too.
    for (float v : values)
        if (!(v > 0) || !std::isfinite(v)) return "navmesh: settings must be positive numbers";
    return {};
}

/// Recast's configuration for the settings, its grid sized to the vertices' bounds.
rcConfig MakeConfig(const NavBuildSettings& s, const std::vector<float>& verts) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never grants more than the
    // agent can do. With cells 0.3 wide and 0.2 high, height 1.9 becomes 10 cells, climb 0.5
    // becomes 2 and radius 0.5 becomes 2.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells, while Recast wants an area: 8 becomes 64
    // cells.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // The distance is given in cells, so 6 at a cell size of 0.3 samples every 1.8 units. Below
    // 0.9 it becomes 0, which turns height sampling off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), int(verts.size() / 3), cfg.bmin, cfg.bmax);
    // The grid lies flat: height here is the number of cells along z, not a vertical size.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

/// Recast's stages, triangles to the detail mesh, into `b`; the first failure's message, or empty.
std::string RunRecast(rcContext& ctx, const rcConfig& cfg, const std::vector<float>& verts, const std::vector<int>& tris,
                      const std::vector<std::uint8_t>& inAreas, RecastBuffers& b) {
    const int nv = int(verts.size() / 3), nt = int(tris.size() / 3);
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "navmesh: out of memory";
    std::vector<unsigned char> areas(std::size_t(nt), 0);
    // Marks only triangles within the slope limit and leaves the rest at RC_NULL_AREA. The loop
    // after it swaps Recast's mark for the caller's area, so a steep triangle stays unwalkable
    // whatever its area.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    for (std::size_t t = 0; t < areas.size(); ++t)
        if (areas[t] != RC_NULL_AREA) areas[t] = RecastArea(inAreas.empty() ? 0 : inAreas[t]);
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *b.solid, cfg.walkableClimb))
        return "navmesh: rasterising failed";
    // This filter makes spans walkable and the next two take walkable spans away, so it runs first
    // and its additions are still tested for ledges and headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    b.compact = rcAllocCompactHeightfield();
    // The order matters: erosion pulls the walkable area back from walls and edges by the agent's
    // radius, the distance field is measured on what is left, and the regions grow from that
    // field. The border size is 0 because a single tile has no neighbours.
    if (!b.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) || !rcBuildDistanceField(&ctx, *b.compact) ||
        !rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return "navmesh: building regions failed";
    b.contours = rcAllocContourSet();
    if (!b.contours || !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
        return "navmesh: building contours failed";
    b.mesh = rcAllocPolyMesh();
    if (!b.mesh || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.mesh)) return "navmesh: building polygons failed";
    if (b.mesh->npolys == 0) return "navmesh: nothing is walkable";
    // Indices are 16 bits wide and 0xffff marks an unused polygon slot, so it cannot also name a
    // vertex.
    if (b.mesh->nverts >= 0xffff) return "navmesh: too many vertices for one tile";
    b.detail = rcAllocPolyMeshDetail();
    if (!b.detail ||
        !rcBuildPolyMeshDetail(&ctx, *b.mesh, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
        return "navmesh: building the detail mesh failed";
    return {};
}

/// Detour's tile from Recast's meshes: each polygon's area becomes its one flag bit.
bool MakeTile(const RecastBuffers& b, const rcConfig& cfg, const NavBuildSettings& s, unsigned char*& data, int& size) {
    std::vector<unsigned short> flags(std::size_t(b.mesh->npolys));
    for (int i = 0; i < b.mesh->npolys; ++i) {
        const unsigned char area = b.mesh->areas[i];
        // Area 3 arrives as Recast area 4 and gets bit 3, value 8. A polygon with an area outside
        // 1..16 gets no bit and passes no filter.
        flags[std::size_t(i)] = area >= 1 && area <= kNavAreaCount ? static_cast<unsigned short>(1u << (area - 1)) : 0;
    }
    // Zeroed first, so the off-mesh fields stay empty as ValidTile expects. The pointers set below
    // are borrowed from b and flags, which must last until dtCreateNavMeshData returns.
    dtNavMeshCreateParams p{};
    p.verts = b.mesh->verts;
    p.vertCount = b.mesh->nverts;
    p.polys = b.mesh->polys;
    p.polyAreas = b.mesh->areas;
    p.polyFlags = flags.data();
    p.polyCount = b.mesh->npolys;
    p.nvp = b.mesh->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    // These three are in world units, not cells. They end up in the tile header, where Summary
    // reads them back.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    std::copy(b.mesh->bmin, b.mesh->bmin + 3, p.bmin);
    std::copy(b.mesh->bmax, b.mesh->bmax + 3, p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour allocates data with dtAlloc and the caller then owns it. Build hands it straight to
    // Init, which takes over freeing it.
    return dtCreateNavMeshData(&p, &data, &size);
}

}  // namespace

std::unique_ptr<NavMeshData> NavMeshData::Build(const NavBuildInput& in, const NavBuildSettings& s, std::string& error) {
    error = CheckBuildInput(in, s);
    if (!error.empty()) return nullptr;
    std::vector<float> verts;
    verts.reserve(in.vertices.size() * 3);
    for (const Vec3& v : in.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const std::vector<int> tris(in.indices.begin(), in.indices.end());

    const rcConfig cfg = MakeConfig(s, verts);
    // Input with no extent along x or z, such as a single upright wall facing an axis, gives a
    // grid with no cells.
    if (cfg.width <= 0 || cfg.height <= 0) return error = "navmesh: nothing is walkable (the input has no floor area)", nullptr;
    // Multiplied in 64 bits, since two large int sizes could overflow. A floor of 1000 by 1000 at
    // cell size 0.25 gives 4000 × 4000 cells and passes; at 0.2 it gives 5000 × 5000 and is
    // refused.
    if (std::int64_t(cfg.width) * cfg.height > 4096LL * 4096LL)
        return error = "navmesh: the input is too large for the cell size (at most 4096 × 4096 cells)", nullptr;
    // False switches off Recast's own logging and timers; failures are reported through error
    // instead.
    rcContext ctx(false);
    RecastBuffers b;
    error = RunRecast(ctx, cfg, verts, tris, in.areas, b);
    if (!error.empty()) return nullptr;
    unsigned char* data = nullptr;
    int size = 0;
    if (!MakeTile(b, cfg, s, data, size)) return error = "navmesh: creating the mesh data failed", nullptr;

    auto result = std::unique_ptr<NavMeshData>(new NavMeshData());
    if (!result->m_Impl->Init(data, size, error)) {
        error = "navmesh: " + error;
        return nullptr;
    }
    return result;
}

// Writes 12 bytes of header (magic, version, tile size) and then the tile bytes. Deserialize reads
// the same layout.
std::vector<std::uint8_t> NavMeshData::Serialize() const {
    const std::uint32_t header[3] = {kFileMagic, kFileVersion, std::uint32_t(m_Impl->tile.size())};
    std::vector<std::uint8_t> out(sizeof header + m_Impl->tile.size());
    std::memcpy(out.data(), header, sizeof header);
    if (!m_Impl->tile.empty()) std::memcpy(out.data() + sizeof header, m_Impl->tile.data(), m_Impl->tile.size());
    return out;
}

std::unique_ptr<NavMeshData> NavMeshData::Deserialize(std::span<const std::uint8_t> bytes, std::string& error) {
    std::uint32_t header[3];
    if (bytes.size() < sizeof header) return error = "navmesh: data is too short", nullptr;
    std::memcpy(header, bytes.data(), sizeof header);
    if (header[0] != kFileMagic) return error = "navmesh: not navigation mesh data", nullptr;
    if (header[1] != kFileVersion) return error = "navmesh: data version " + std::to_string(header[1]) + " is not 1", nullptr;
    // The size must match exactly, so both a cut-off file and one with extra bytes are refused.
    // The subtraction cannot wrap, as the length was checked first.
    if (header[2] != bytes.size() - sizeof header) return error = "navmesh: data is truncated or has trailing bytes", nullptr;
    const std::uint8_t* tile = bytes.data() + sizeof header;
    // Must pass before Init, because Detour follows the counts and indices in the tile without
    // checking them itself.
    if (!ValidTile(tile, header[2], error)) {
        error = "navmesh: " + error;
        return nullptr;
    }
    // Detour reads the tile in place, so it needs its own aligned copy.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(header[2]), DT_ALLOC_PERM));
    if (!data) return error = "navmesh: out of memory", nullptr;
    std::memcpy(data, tile, header[2]);
    auto result = std::unique_ptr<NavMeshData>(new NavMeshData());
    // Init owns data from here, whether it succeeds or not, so there is nothing to free on
    // failure.
    if (!result->m_Impl->Init(data, int(header[2]), error)) {
        error = "navmesh: " + error;
        return nullptr;
    }
    return result;
}

bool NavMeshData::SaveFile(const std::filesystem::path& path, std::string& error) const {
    const auto bytes = Serialize();
    // Written beside the target and renamed, so a failed write never leaves half a mesh behind.
    if (!WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error)) {
        error = "navmesh: " + error;
        return false;
    }
    return true;
}

std::unique_ptr<NavMeshData> NavMeshData::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::string text;
    // The right-hand side is put together before the assignment, so the reader's own message
    // survives at the end of the new one.
    if (!ReadWholeFile(path, text, error)) return error = "navmesh: " + path.string() + " " + error, nullptr;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    auto mesh = Deserialize(bytes, error);
    if (!mesh) error += " (" + path.string() + ")";
    return mesh;
}

bool NavMeshData::NearestPoint(const Vec3& point, float maxDistance, std::uint32_t areaMask, Vec3& found) const {
    // The negated comparison also refuses a NaN distance. Zero is allowed.
    if (!Finite(point) || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
    const dtQueryFilter filter = Impl::Filter(areaMask);
    // Half sizes of the search box. With 1 the box reaches a point 0.9 away on both x and z, which
    // is about 1.27 away in all and is dropped by the length test below.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no matching polygon, so ref has to be tested
    // as well.
    if (dtStatusFailed(m_Impl->query->findNearestPoly(&point.x, extents, &filter, &ref, nearest)) || ref == 0) return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    // The search is a box; the promise is a distance.
    if (glm::length(p - point) > maxDistance) return false;
    found = p;
    return true;
}

bool NavMeshData::CalculatePath(const Vec3& start, const Vec3& target, std::uint32_t areaMask, NavPath& path) const {
    // Reset before the first check, so each early return leaves an Invalid status and no corners
    // from a previous call.
    path.status = NavPathStatus::Invalid;
    path.corners.clear();
    if (!Finite(start) || !Finite(target)) return false;
    const dtQueryFilter filter = Impl::Filter(areaMask);
    dtNavMeshQuery& q = *m_Impl->query;
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    // Snaps the start to the mesh within QueryExtents, using the same filter as the search. An end
    // that lies only on a masked-out area therefore counts as off the mesh.
    if (dtStatusFailed(q.findNearestPoly(&start.x, &QueryExtents.x, &filter, &startRef, startPos)) || !startRef) return false;
    if (dtStatusFailed(q.findNearestPoly(&target.x, &QueryExtents.x, &filter, &endRef, endPos)) || !endRef) return false;
    int count = 0;
    // Fills polys with the chain of polygons from start to end. If the end cannot be reached, the
    // chain leads to the polygon the search found closest to it.
    const dtStatus status = q.findPath(startRef, endRef, startPos, endPos, &filter, m_Impl->polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // The second test also catches a route cut off at kMaxPathPolys, whose last polygon is not the
    // target's.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || m_Impl->polys[std::size_t(count - 1)] != endRef;
    if (partial) {
        // Aim at the point of the last reachable polygon nearest the target.
        float closest[3];
        if (dtStatusSucceed(q.closestPointOnPoly(m_Impl->polys[std::size_t(count - 1)], endPos, closest, nullptr)))
            std::copy(closest, closest + 3, endPos);
    }
    int corners = 0;
    // Pulls the polygon chain tight into corner points. The first is the start as snapped to the
    // mesh, not the position passed in. The two nulls skip the per-corner flags and polygon refs.
    if (dtStatusFailed(q.findStraightPath(startPos, endPos, m_Impl->polys.data(), count, m_Impl->straight.data(), nullptr,
                                          nullptr, &corners, kMaxPathPolys)))
        return false;
    path.corners.reserve(std::size_t(corners));
    for (int i = 0; i < corners; ++i)
        path.corners.emplace_back(m_Impl->straight[std::size_t(i) * 3], m_Impl->straight[std::size_t(i) * 3 + 1],
                                  m_Impl->straight[std::size_t(i) * 3 + 2]);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

int NavMeshData::PolygonCount() const {
    // The cast selects the public const overload of getTile; the non-const one is private to
    // Detour. Slot 0 is the only tile, as the mesh is started from a single one.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_Impl->mesh)->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

NavMeshSummary NavMeshData::Summary() const {
    NavMeshSummary out;
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(m_Impl->mesh)->getTile(0);
    // Without a tile the caller gets a default summary rather than an error.
    if (!tile || !tile->header) return out;
    const dtMeshHeader& h = *tile->header;
    out.polygons = h.polyCount;
    out.vertices = h.vertCount;
    out.boundsMin = Vec3(h.bmin[0], h.bmin[1], h.bmin[2]);
    out.boundsMax = Vec3(h.bmax[0], h.bmax[1], h.bmax[2]);
    out.agentRadius = h.walkableRadius;
    out.agentHeight = h.walkableHeight;
    out.agentMaxClimb = h.walkableClimb;
    return out;
}

namespace {
// Kept per run, so a mesh set in one run does not carry over into the next.
struct ActiveState : RunState {
    std::shared_ptr<const NavMeshData> mesh;
};
std::shared_ptr<const NavMeshData>& ActiveMesh() { return PerRun<ActiveState>().mesh; }
}  // namespace

// Passing null clears the active mesh. The old one stays alive for as long as someone else still
// holds it.
void NavMesh::SetActive(std::shared_ptr<const NavMeshData> mesh) { ActiveMesh() = std::move(mesh); }
// Returns a reference to the slot itself, so a later SetActive changes what it shows. Copy the
// pointer to keep hold of one mesh.
const std::shared_ptr<const NavMeshData>& NavMesh::Active() { return ActiveMesh(); }

bool NavMesh::NearestPoint(const Vec3& point, float maxDistance, std::uint32_t areaMask, Vec3& found) {
    // Without an active mesh this returns false and leaves found untouched.
    return ActiveMesh() && ActiveMesh()->NearestPoint(point, maxDistance, areaMask, found);
}

bool NavMesh::CalculatePath(const Vec3& start, const Vec3& target, std::uint32_t areaMask, NavPath& path) {
    // Clears the path just as NavMeshData::CalculatePath does on failure, so callers see the same
    // result with no mesh as with no route.
    if (!ActiveMesh()) {
        path.status = NavPathStatus::Invalid;
        path.corners.clear();
        return false;
    }
    return ActiveMesh()->CalculatePath(start, target, areaMask, path);
}

}  // namespace tf
