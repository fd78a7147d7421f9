#pragma once
// The forward renderer behind RenderSystem (internal to the render kind): GL programs, mesh
// buffers, the frame's draw lists and the offscreen target. Needs a current GL 3.3 core (or
// GLES 3.0) context for its whole life.
//
// A frame: for each enabled camera in depth order, clear as the camera says (the procedural sky,
// a colour, depth only or nothing), draw opaque batches (one instanced call per mesh and
// material), then transparent batches far to near, then the frame's lines and billboards
// (Billboards, filled by game code and producers). Fog and
// ambient light come from RenderSettings::Global(). Lists and buffers keep their capacity, so a
// steady frame allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Picture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tf {

class Camera;
class Transform;

class Renderer {
public:
    /// Compiles the programs; throws std::runtime_error with the GL log when one fails.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws every enabled camera into the offscreen target of this size (pixels).
    void RenderFrame(int width, int height, double time);
    /// Copies the offscreen target to the default framebuffer (the window).
    void Present(int width, int height);
    Picture ReadPixels() const;

    const RenderStats& Stats() const { return m_Stats; }
    bool WasDrawn(const MeshRenderer& r) const;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0;
        int vertexCount = 0;
    };
    struct Texture {
        unsigned id = 0;
    };
    struct DrawItem {
        std::uint64_t key;  // transparent: far first; opaque: by batch
        float distance;
        const MeshRenderer* renderer;
        int material;
        GpuMesh* mesh;
    };
    struct Program;

    void EnsureTarget(int width, int height);
    GpuMesh* MeshFor(const Mesh& mesh);
    unsigned TextureFor(const std::string& name);
    int MaterialIndex(const Material& m);
    void DrawCamera(const Camera& camera, int width, int height, double time);
    void DrawSky(const Mat4& invViewProj, const Vec3& lightDir);
    void DrawBatches(const Mat4& viewProj, const Vec3& eye, const Vec3& lightDir, double time, bool transparent);
    void DrawLines(const Mat4& viewProj);
    void DrawBillboards(const Mat4& view, const Mat4& viewProj, const Vec3& eye);
    void BindInstanceAttributes(size_t firstInstance);
    void PackBillboards();

    /// Lines and billboards are compiled when first drawn (most scenes draw neither at first);
    /// null if the compile failed, which is logged once.
    Program* Lazy(std::unique_ptr<Program>& slot, bool& failed, const char* vs, const char* fs, const char* label);
    std::unique_ptr<Program> m_MeshProgram, m_SkyProgram, m_LineProgram, m_BillboardProgram;
    bool m_LineProgramFailed = false, m_BillboardProgramFailed = false;
    std::unordered_map<const Mesh*, GpuMesh> m_Meshes;
    std::unordered_map<std::string, Texture> m_Textures;
    unsigned m_InstanceVbo = 0;
    size_t m_InstanceCapacity = 0;  // bytes
    unsigned m_EmptyVao = 0, m_LineVao = 0, m_LineVbo = 0, m_BillboardVao = 0, m_BillboardVbo = 0;
    size_t m_LineCapacity = 0, m_BillboardCapacity = 0;
    unsigned m_Fbo = 0, m_ColorRb = 0, m_DepthRb = 0;
    int m_TargetW = 0, m_TargetH = 0;

    std::vector<DrawItem> m_Items;
    std::vector<Material> m_Materials;
    std::vector<float> m_InstanceData;
    std::vector<float> m_LineData;
    std::vector<float> m_BillboardData;
    std::vector<Camera*> m_Cameras;
    std::vector<std::int64_t> m_Drawn;  // instance ids of renderers drawn last frame, sorted
    RenderStats m_Stats;
};

}  // namespace tf
