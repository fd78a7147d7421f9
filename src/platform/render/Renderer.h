#pragma once
// The forward renderer behind RenderSystem (internal to the render kind): GL programs, mesh
// buffers, the frame's draw lists and the offscreen target. Needs a current GL 3.3 core (or
// GLES 3.0) context for its whole life.
//
// A frame: for each enabled camera in depth order, clear as the camera says (a colour, depth only
// or nothing), draw opaque batches nearest first (one instanced call per mesh and material), the
// procedural sky where they left the far plane, the frame's lines, transparent batches far to
// near, meshes with a rim once more over what covers them, and the frame's billboards
// (Billboards, filled by game code and producers). Fog and
// ambient light come from RenderSettings::Global(). Lists and buffers keep their capacity, so a
// steady frame allocates nothing.

#include <array>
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

    /// Draws every enabled camera into the offscreen target of this size (pixels). With a smaller
    /// scene size the cameras draw into a target of that size, stretched over the whole frame, so
    /// that what is painted after (the UI) still has every pixel.
    void RenderFrame(int width, int height, double time) { RenderFrame(width, height, width, height, time); }
    void RenderFrame(int width, int height, int sceneWidth, int sceneHeight, double time);
    /// The last frame's sizes: the picture's, and that of the buffer the cameras drew into.
    int FrameWidth() const { return m_Frame.width; }
    int FrameHeight() const { return m_Frame.height; }
    int SceneWidth() const { return m_Scene.fbo ? m_Scene.width : m_Frame.width; }
    int SceneHeight() const { return m_Scene.fbo ? m_Scene.height : m_Frame.height; }
    /// From now on draws straight into the window's back buffer, where it has a depth buffer
    /// (captures then read it before the swap): no offscreen target and no copy per frame.
    void DrawIntoWindow();
    /// Copies the offscreen target to the default framebuffer (the window), unless frames are
    /// drawn there already.
    void Present(int width, int height);
    /// The window's buffers were swapped: the last frame is in the front buffer now.
    void Swapped() { m_Swapped = true; }
    Picture ReadPixels() const;

    const RenderStats& Stats() const { return m_Stats; }
    /// RenderStage bits to leave out (measurements).
    void SetSkippedStages(unsigned stages) { m_Skipped = stages; }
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
    struct Batch {
        size_t begin, end;  // a run of m_Items with one material and mesh
        float nearest;      // opaque: the distance of its nearest renderer; transparent: 0
    };
    struct Program;

    void EnsureTarget(int width, int height);
    GpuMesh* MeshFor(const Mesh& mesh);
    unsigned TextureFor(const std::string& name);
    int MaterialIndex(const Material& m);
    void DrawCamera(const Camera& camera, int width, int height, double time);
    // DrawCamera's steps: clear as the camera asks; the renderers inside its frustum, sorted by
    // key; runs of one material and mesh; each instance's matrix and pose; those sent to the GPU.
    void Clear(const Camera& camera);
    void GatherVisible(const Mat4& viewProj, const Vec3& eye);
    void MakeBatches();
    void PackInstances(double time);
    void UploadInstances();
    void DrawSky(const Mat4& invViewProj, const Vec3& lightDir);
    /// Opaque batches; transparent ones (far first); meshes with a rim again over what covers them.
    enum class Pass { Opaque, Transparent, Outlined };
    void DrawBatches(const Mat4& viewProj, const Vec3& eye, const Vec3& lightDir, double time, Pass pass);
    void DrawLines(const Mat4& viewProj);
    void DrawBillboards(const Mat4& view, const Mat4& viewProj, const Vec3& eye);
    void BindInstanceAttributes(size_t firstInstance);
    void PackBillboards();

    /// Lines and billboards are compiled when first drawn (most scenes draw neither at first);
    /// null if the compile failed, which is logged once.
    Program* Lazy(std::unique_ptr<Program>& slot, bool& failed, const char* vs, const char* fs, const char* label);
    /// The mesh program with these features (water, lit, textured, fog, rim), compiled on first use.
    Program* MeshProgram(unsigned features);
    std::array<std::unique_ptr<Program>, 32> m_MeshPrograms;
    std::unique_ptr<Program> m_SkyProgram, m_LineProgram, m_BillboardProgram;
    bool m_LineProgramFailed = false, m_BillboardProgramFailed = false;
    std::unordered_map<const Mesh*, GpuMesh> m_Meshes;
    std::unordered_map<std::string, Texture> m_Textures;
    unsigned m_InstanceVbo = 0;
    size_t m_InstanceCapacity = 0;  // bytes
    unsigned m_EmptyVao = 0, m_LineVao = 0, m_LineVbo = 0, m_BillboardVao = 0, m_BillboardVbo = 0;
    size_t m_LineCapacity = 0, m_BillboardCapacity = 0;
    /// An offscreen colour and depth target; `Ensure` (re)makes it at a size, `Release` frees it.
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        void Ensure(int w, int h, const char* what);
        void Release();
    };
    Target m_Frame;  // the frame's size even when drawing straight into the window (no fbo then)
    Target m_Scene;  // only while the scene is scaled
    bool m_IntoWindow = false, m_Swapped = false;

    std::vector<DrawItem> m_Items;
    std::vector<Batch> m_Batches;
    std::vector<Material> m_Materials;
    std::vector<float> m_InstanceData;
    std::vector<float> m_LineData;
    std::vector<float> m_BillboardData;
    std::vector<Camera*> m_Cameras;
    std::vector<std::int64_t> m_Drawn;  // instance ids of renderers drawn last frame, sorted
    RenderStats m_Stats;
    unsigned m_Skipped = 0;
};

}  // namespace tf
