#pragma once
// The renderer as a runtime subsystem: the window (or an offscreen surface), the GL context, input
// from the window's events, drawing every camera each frame, and captures to PNG.
//
//   tf::RenderOptions options;
//   options.width = 1280; options.height = 720; options.headless = true;
//   options.captures.push_back({"shot.png", 120});
//   std::string error;
//   auto render = tf::RenderSystem::Create(options, &error);   // null with `error` on failure
//   runtime.AddSubsystem(std::move(render));
//
// Headless runs use SDL's offscreen video driver (EGL on Mesa's software renderer) and need no
// display. The window's input is translated by SdlInput (mouse, fingers, keys, gamepads, focus);
// F11 and Alt+Enter toggle fullscreen, and closing the window quits the application.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/render/Picture.h"

namespace tf {

class ComponentRegistry;
class Renderer;
class SdlInput;
class Window;

struct CaptureRequest {
    std::filesystem::path file;
    long frame = 1;  ///< Time::FrameCount() of the frame to write (the first frame is 1)
};

struct RenderOptions {
    int width = 1280, height = 720;  ///< window size in points (offscreen: pixels)
    bool headless = false;
    bool fullscreen = false;
    std::string title = "Tidefang";
    /// "auto": OpenGL 3.3 core, else GLES 3.0; "gl" or "gles": only that one (a run on the
    /// phone's API on the desktop).
    std::string api = "auto";
    /// Where the window opens (points, the desktop's coordinates); centred when not given or when
    /// no display holds that point any more.
    std::optional<int> x, y;
    std::vector<CaptureRequest> captures;
    /// The window's drawable size is the run's screen (Screen), written in every frame's input
    /// phase: set for the host whose window it is, not for an offscreen picture or a replay.
    bool writesScreen = false;
    /// The 3D scene draws at most this many pixels per point each way (0: every pixel), stretched
    /// over the frame; what is painted after it (the UI) keeps every pixel. A phone's browser has
    /// 2 to 3.5 pixels a point, and the scene's cost grows with its pixels.
    float sceneMaxPixelRatio = 0;
    /// Offscreen only: the pixels a point has, which a window tells by itself (the picture stays
    /// width x height pixels).
    float pixelRatio = 1;

    /// The defaults from assets/settings/render.json ("width", "height", "fullscreen", "title", "api",
    /// "sceneMaxPixelRatio").
    static RenderOptions FromSettings();
};

/// A window's place on the desktop, to open it there again next time.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;  ///< points; the windowed size even while fullscreen
    bool fullscreen = false;
};

/// Drawing of another kind over the 3D picture (the UI), with the context current.
struct RenderOverlay {
    std::function<void(int width, int height)> paint;
    std::function<void()> release;  ///< frees its GL objects before the context goes; may be empty
};

struct RenderStats {
    int drawCalls = 0;       ///< instanced mesh draws, sky, lines and billboards
    int meshesDrawn = 0;     ///< mesh renderers drawn (after culling)
    int billboards = 0;
    int lines = 0;
    double cullMicroseconds = 0;  ///< CPU time gathering, culling and sorting the draw lists
};

/// Parts of a frame that measurements can leave out one at a time (RenderSystem::SetSkippedStages),
/// so that the difference to the whole frame is that part's cost.
struct RenderStage {
    static constexpr unsigned Sky = 1u << 0;          ///< the procedural sky
    static constexpr unsigned Opaque = 1u << 1;       ///< opaque meshes other than water
    static constexpr unsigned Water = 1u << 2;        ///< water surfaces (materials with waves)
    static constexpr unsigned Fog = 1u << 3;          ///< fog in the mesh and billboard shaders
    static constexpr unsigned Transparent = 1u << 4;  ///< transparent meshes other than water, billboards
    static constexpr unsigned Overlays = 1u << 5;     ///< what is painted over the 3D picture (UI, HUD, ads)
};

class RenderSystem final : public Subsystem {
public:
    /// Opens the window (or offscreen surface) and the GL context; null with a reason on failure.
    static std::unique_ptr<RenderSystem> Create(const RenderOptions& options, std::string* error = nullptr);
    ~RenderSystem() override;

    std::string_view Name() const override { return "render"; }
    void OnInput() override;
    void OnRender() override;
    void OnFrameEnd() override;
    void OnShutdown() override;

    /// Frames submitted that the GL may still be working on; OnRender waits for the oldest before
    /// it submits a frame past this many, so queued GL work (and its memory) stays bounded.
    static constexpr int kMaxFramesInFlight = 2;
    /// Submitted frames the GL has not finished yet (at most kMaxFramesInFlight).
    int FramesInFlight() const;
    /// Waits until the GL has finished every frame submitted (benchmarks, timing).
    void Finish() const;
    /// Reads back the picture of the last rendered frame.
    Picture ReadPixels() const;
    /// Writes the last rendered frame to a PNG now.
    bool CaptureNow(const std::filesystem::path& file) const;
    /// Adds a capture of a later frame.
    void AddCapture(CaptureRequest request);
    /// Requested captures that were not written (a write failed, or the frame never came).
    int FailedCaptures() const { return m_FailedCaptures; }
    /// Paints `overlay` every frame after the scene, in the order added; captures include it.
    void AddOverlay(RenderOverlay overlay);
    /// Leaves these RenderStage bits out of every frame from now on (measurements only; 0 draws all).
    void SetSkippedStages(unsigned stages);

    /// Where the window stands now; nothing for offscreen rendering.
    std::optional<WindowPlacement> Placement() const;

    /// Drawable size in pixels (high-DPI windows have more pixels than points).
    int PixelWidth() const;
    int PixelHeight() const;
    /// The last frame's scene buffer in pixels (the drawable's size unless sceneMaxPixelRatio caps it).
    int SceneWidth() const;
    int SceneHeight() const;
    const RenderStats& LastStats() const;
    /// Whether a mesh renderer's object was drawn in the last frame (for tests and tools).
    bool WasDrawn(const class MeshRenderer& renderer) const;
    /// The GL renderer string ("llvmpipe ..." on the software renderer).
    std::string GpuName() const;
    /// The GL version string ("OpenGL ES 3.0 Mesa ..." on a GLES context).
    std::string ApiVersion() const;

    static void RegisterComponents(ComponentRegistry& registry);

private:
    RenderSystem() = default;
    void HandleEvents();
    void ToggleFullscreen();
    void WaitForFrameSlot();
    void ReleaseFences() const;

    std::unique_ptr<Window> m_Window;
    std::unique_ptr<SdlInput> m_Input;
    std::unique_ptr<Renderer> m_Renderer;
    RenderOptions m_Options;
    bool m_Rendered = false;
    int m_FailedCaptures = 0;
    std::vector<RenderOverlay> m_Overlays;
    unsigned m_SkippedStages = 0;
    mutable std::vector<void*> m_Fences;  // GL fence per submitted frame, oldest first
};

/// Registers the render kind's component types: Camera, MeshRenderer, Light, RenderSettings,
/// PathMover.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace tf
