/*
 * Runs drawing as a runtime subsystem: it opens an SDL window or offscreen surface with a GL
 * context, passes its events to the input translator, draws each frame and writes captures. Create
 * builds the window first, then input and renderer, because the renderer needs a current context;
 * the destructor frees GL objects before that context goes. In a frame, OnInput polls events and
 * publishes the screen size, then OnRender waits for a frame slot, draws the scene, paints
 * overlays, takes due captures and swaps, and OnFrameEnd clears the billboards. The window, the
 * pending captures in the options and the list of fences are shared between these steps. OnRender,
 * Finish, ReadPixels and FramesInFlight make the context current themselves, while the private
 * fence helpers rely on their caller for it.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PathMover.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

// The SDL window and its GL context.
class Window {
public:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool headless = false;
    // The target that UpdateSwapInterval last acted on. Starting at -2 makes the first call see a
    // change for targets such as 0 or -1, so the interval gets set once at opening.
    int lastTargetFps = -2;
    WindowPlacement windowed;  ///< the last placement outside fullscreen

    // Leaves the stored placement alone while fullscreen, so that Placement can still report the
    // windowed position and size. The desktop fullscreen flag contains SDL's plain fullscreen bit,
    // so the test catches both kinds.
    void RememberWindowed() {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) return;
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        WindowSize(windowed.width, windowed.height);
    }

    // A saved position counts only while some display still shows it (a monitor may be gone).
    static bool OnSomeDisplay(int x, int y) {
        // Tests the window's top left point against half-open rectangles: a display at 0,0 of
        // 1920x1080 holds x = 1919 but not 1920.
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
        }
        return false;
    }

    // Tries combinations of API and depth size until one yields both a window and a context. On
    // failure it returns null, with the reason in `error` and the video subsystem shut down again.
    static std::unique_ptr<Window> Open(const RenderOptions& o, std::string& error) {
        // The driver hint has to come before SDL_InitSubSystem, which picks the video driver.
        if (o.headless) {
            // No display: SDL's offscreen driver renders through EGL (Mesa's software renderer here).
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("render: cannot start video: ") + SDL_GetError();
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        w->headless = o.headless;
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= o.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (o.fullscreen && !o.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // OpenGL 3.3 core first; GLES 3.0 where that is what the platform has (phones).
        struct Attempt {
            int profile, major, minor;
        };
        const Attempt gl{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, gles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0};
        std::vector<Attempt> attempts;
        if (o.api != "gles") attempts.push_back(gl);
        if (o.api != "gl") attempts.push_back(gles);
        // Offscreen, the scene draws into a target of its own; a window's frames go straight into
        // its back buffer, which then needs depth (without one they keep the offscreen target).
        std::vector<std::pair<Attempt, int>> tries;
        // The API is the outer choice and depth the inner one. For a window with "auto" the order
        // is GL with 24 bits, GL with 0, GLES with 24, GLES with 0; a headless run tries each API
        // once with 0.
        for (const auto& a : attempts)
            for (int depth : o.headless ? std::vector<int>{0} : std::vector<int>{24, 0}) tries.push_back({a, depth});
        for (const auto& [a, depth] : tries) {
            // SDL reads these attributes when it creates the window and context, so they are set
            // before both, and each try makes a new window.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
            // A position is used when both coordinates are given and some display holds the point;
            // otherwise SDL centres the window.
            const bool placed = o.x && o.y && !o.headless && OnSomeDisplay(*o.x, *o.y);
            const int x = placed ? *o.x : SDL_WINDOWPOS_CENTERED, y = placed ? *o.y : SDL_WINDOWPOS_CENTERED;
            w->window = SDL_CreateWindow(o.title.c_str(), x, y, std::max(o.width, 1),
                                         std::max(o.height, 1), flags);
            if (!w->window) continue;
            w->context = SDL_GL_CreateContext(w->window);
            if (w->context) break;
            // The pointer is cleared along with the window, so that if the remaining tries fail
            // too, the destructor does not destroy it a second time.
            SDL_DestroyWindow(w->window);
            w->window = nullptr;
        }
        if (!w->context) {
            const char* wanted = o.api == "gl" ? "OpenGL 3.3" : o.api == "gles" ? "GLES 3.0" : "OpenGL 3.3 or GLES 3.0";
            // The SDL error is read before the subsystem quits, and it describes the last try.
            error = std::string("render: no ") + wanted + " context: " + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        SDL_GL_MakeCurrent(w->window, w->context);
        // The requested size stands in for the windowed size when the window opens fullscreen,
        // since RememberWindowed then returns without storing anything.
        w->windowed = {0, 0, std::max(o.width, 1), std::max(o.height, 1), false};
        SDL_GetWindowPosition(w->window, &w->windowed.x, &w->windowed.y);
        w->RememberWindowed();
        // The refresh rate goes first because UpdateSwapInterval compares the target frame rate
        // with it.
        w->UpdateRefreshRate();
        w->UpdateSwapInterval();
        return w;
    }

    // Deletes the context before its window. After a failed Open both pointers are null and Open
    // has already quit the video subsystem, so the condition keeps it from being quit twice.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (window || context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Passes the rate of the display the window is on to Application. SDL gives 0 when it does not
    // know the rate, and then the earlier value stays.
    void UpdateRefreshRate() {
        if (headless) return;  // without a display the application setting stands
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            Application::SetRefreshRate(mode.refresh_rate);
    }

    // Vsync only when it paces the loop at the frame rate asked for.
    void UpdateSwapInterval() {
        const int target = Application::TargetFrameRate();
        if (target == lastTargetFps) return;
        lastTargetFps = target;
        // With a 60 Hz display a target of 60, or of 0 or less, turns vsync on; a target of 30
        // turns it off, because waiting for each refresh would pace the loop at 60.
        const bool vsync = !headless && (target <= 0 || target == Application::RefreshRate());
        SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    }

    // Size in pixels, at least 1 each way, so that render targets and aspect ratios built from it
    // stay valid.
    void DrawableSize(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
    // Size in points, at least 1 each way, because callers divide by it to get pixels per point.
    void WindowSize(int& w, int& h) const {
        SDL_GetWindowSize(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
};

// Builds on the struct's own defaults, which are passed as the fallback for most settings. The
// pixel ratio cap is the exception: its fallback here is 1.5, while a plain RenderOptions has 0,
// which means no cap.
RenderOptions RenderOptions::FromSettings() {
    RenderOptions o;
    o.width = static_cast<int>(std::clamp<long long>(Settings::GetInt("render", "width", o.width), 1, 16384));
    o.height = static_cast<int>(std::clamp<long long>(Settings::GetInt("render", "height", o.height), 1, 16384));
    o.fullscreen = Settings::GetBool("render", "fullscreen", o.fullscreen);
    o.title = Settings::GetString("render", "title", o.title);
    o.sceneMaxPixelRatio = static_cast<float>(Settings::GetFloat("render", "sceneMaxPixelRatio", 1.5));
    // The accepted range is tested and then negated, so a NaN, which fails each comparison, is
    // also replaced by 1.5.
    if (!(o.sceneMaxPixelRatio == 0 || (o.sceneMaxPixelRatio >= 0.25f && o.sceneMaxPixelRatio <= 16))) {
        Log::Error("render: setting \"sceneMaxPixelRatio\" must be 0 or from 0.25 to 16, not " +
                   std::to_string(o.sceneMaxPixelRatio) + "; using 1.5");
        o.sceneMaxPixelRatio = 1.5f;
    }
    o.api = Settings::GetString("render", "api", o.api);
    if (o.api != "auto" && o.api != "gl" && o.api != "gles") {
        Log::Error("render: setting \"api\" must be \"auto\", \"gl\" or \"gles\", not \"" + o.api + "\"; using auto");
        o.api = "auto";
    }
    return o;
}

// Failures from opening the window, from the size check and from the renderer's constructor end up
// in `why`, which is logged and copied to `error`. A partly built system is then destroyed, so the
// destructor has to cope with missing parts.
std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderOptions& options, std::string* error) {
    std::string why;
    std::unique_ptr<RenderSystem> system(new RenderSystem());
    system->m_Options = options;
    system->m_Window = Window::Open(options, why);
    if (system->m_Window) system->m_Input = std::make_unique<SdlInput>(!options.headless);
    if (system->m_Window) {
        try {
            // A drawable past the GL's limits would be drawn cut off, or fail deep in the driver.
            GLint renderbuffer = 0, viewport[2] = {0, 0};
            glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
            int w = 0, h = 0;
            system->m_Window->DrawableSize(w, h);
            // Both limits count because a frame may be drawn into renderbuffers as well as through
            // the viewport. With limits of 16384 and 8192 the usable width is 8192. A limit of 0,
            // from a query that gave nothing, skips the check.
            const int maxW = std::min(renderbuffer, viewport[0]), maxH = std::min(renderbuffer, viewport[1]);
            if (maxW > 0 && maxH > 0 && (w > maxW || h > maxH))
                throw std::runtime_error("render: " + std::to_string(w) + "x" + std::to_string(h) +
                                         " pixels is larger than the GL can draw (at most " + std::to_string(maxW) + "x" +
                                         std::to_string(maxH) + ")");
            system->m_Renderer = std::make_unique<Renderer>();
            if (!options.headless) system->m_Renderer->DrawIntoWindow();
            Log::Info("render: " + system->GpuName() + ", " + system->ApiVersion());
            return system;
        } catch (const std::runtime_error& e) {
            why = e.what();
        }
    }
    Log::Error(why);
    if (error) *error = why;
    return nullptr;
}

// The fences, the overlays' release callbacks and the renderer need the context, so they go
// between making it current and resetting the window. The window is null here when Create could
// not open one.
RenderSystem::~RenderSystem() {
    if (m_Window) SDL_GL_MakeCurrent(m_Window->window, m_Window->context);
    if (m_Window) ReleaseFences();
    for (auto& overlay : m_Overlays)
        if (overlay.release) overlay.release();
    m_Renderer.reset();  // GL objects go while their context is current
    m_Window.reset();
}

std::string RenderSystem::GpuName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

std::string RenderSystem::ApiVersion() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "unknown";
}

int RenderSystem::PixelWidth() const {
    int w, h;
    m_Window->DrawableSize(w, h);
    return w;
}
int RenderSystem::PixelHeight() const {
    int w, h;
    m_Window->DrawableSize(w, h);
    return h;
}

int RenderSystem::SceneWidth() const { return m_Renderer->SceneWidth(); }
int RenderSystem::SceneHeight() const { return m_Renderer->SceneHeight(); }

const RenderStats& RenderSystem::LastStats() const { return m_Renderer->Stats(); }
bool RenderSystem::WasDrawn(const MeshRenderer& renderer) const { return m_Renderer->WasDrawn(renderer); }

// Input --------------------------------------------------------------------------------------------

std::optional<WindowPlacement> RenderSystem::Placement() const {
    if (!m_Window || m_Window->headless) return std::nullopt;
    // Brings the stored placement up to date unless the window is fullscreen. The fullscreen flag
    // is then read from the window itself, since RememberWindowed does not write it.
    m_Window->RememberWindowed();
    WindowPlacement p = m_Window->windowed;
    p.fullscreen = (SDL_GetWindowFlags(m_Window->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    return p;
}

void RenderSystem::ToggleFullscreen() {
    // Stored before the switch, while a windowed window still has its own position and size; on
    // the way back from fullscreen the call changes nothing.
    m_Window->RememberWindowed();
    const bool full = (SDL_GetWindowFlags(m_Window->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_Window->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void RenderSystem::OnInput() {
    // Events come first, so that the size published below already reflects a resize handled in
    // this frame.
    HandleEvents();
    if (m_Options.writesScreen) {
        Screen::SetSize(PixelWidth(), PixelHeight());  // UI layout and touch pads read it this frame
        // Window points are CSS px on the web and in high-density desktop windows.
        int pw, ph, ww, wh;
        m_Window->DrawableSize(pw, ph);
        m_Window->WindowSize(ww, wh);
        // 96 is the density at one pixel per point: a drawable 2560 wide in a window of 1280
        // points gives 192.
        Screen::SetDpi(96.0f * static_cast<float>(pw) / static_cast<float>(ww));
    }
}

void RenderSystem::HandleEvents() {
    int pw, ph, ww, wh;
    m_Window->DrawableSize(pw, ph);
    m_Window->WindowSize(ww, wh);
    // Pixels per point, for turning SDL's window coordinates into drawable pixels. It is worked
    // out once, before polling, and serves for the events of this whole frame.
    const Vec2 scale(static_cast<float>(pw) / static_cast<float>(ww), static_cast<float>(ph) / static_cast<float>(wh));
    const Vec2 pixels(static_cast<float>(pw), static_cast<float>(ph));
    m_Input->ApplyCursor(m_Window->window);

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
            if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) m_Window->UpdateRefreshRate();
            break;
        case SDL_KEYDOWN:
            // Key repeats are ignored, or holding F11 would flip the window back and forth.
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                                  (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                ToggleFullscreen();
            break;
        default:
            break;
        }
        // Events handled above are passed on too, so the input translator sees the complete
        // stream.
        m_Input->Handle(e, scale, pixels);
    }
}

// Frames -------------------------------------------------------------------------------------------

void RenderSystem::OnRender() {
    SDL_GL_MakeCurrent(m_Window->window, m_Window->context);
    // Runs before any drawing: it leaves room for one more fence, so the one added at the end of
    // this frame keeps the list within kMaxFramesInFlight.
    WaitForFrameSlot();
    m_Window->UpdateSwapInterval();
    int w, h, points = 0, unused = 0;
    m_Window->DrawableSize(w, h);
    if (!m_Options.headless) m_Window->WindowSize(points, unused);
    // `points` is filled in only for a real window, and only that branch divides by it.
    const float ratio = m_Options.headless ? m_Options.pixelRatio : static_cast<float>(w) / static_cast<float>(points);
    const float cap = m_Options.sceneMaxPixelRatio;
    // With 3 pixels per point and a cap of 1.5 the scale is 0.5, so a drawable 1170 wide gets a
    // scene 585 wide. A cap of 0, or a ratio within the cap, gives 1.
    const float sceneScale = cap > 0 && ratio > cap ? cap / ratio : 1.0f;
    m_Renderer->RenderFrame(w, h, static_cast<int>(std::lround(static_cast<float>(w) * sceneScale)),
                            static_cast<int>(std::lround(static_cast<float>(h) * sceneScale)), Time::Now());
    if (!(m_SkippedStages & RenderStage::Overlays))
        for (auto& overlay : m_Overlays) overlay.paint(w, h);  // over the 3D picture, before captures
    // Set before the captures, because ReadPixels returns an empty picture until it is true.
    m_Rendered = true;
    const long frame = Time::FrameCount();
    // A request due now is removed whether or not its file was written, and a failure is counted.
    // Requests for other frames stay, and OnShutdown counts those left over.
    for (auto it = m_Options.captures.begin(); it != m_Options.captures.end();) {
        if (it->frame == frame) {
            if (CaptureNow(it->file))
                Log::Info("render: captured frame " + std::to_string(frame) + " to " + it->file.string());
            else
                ++m_FailedCaptures;
            it = m_Options.captures.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_Options.headless) {
        m_Renderer->Present(w, h);
        SDL_GL_SwapWindow(m_Window->window);
        // From here on the finished picture is in the front buffer, which a later read-back has to
        // know when frames are drawn straight into the window.
        m_Renderer->Swapped();
    }
    // Without a wait (offscreen, or no vsync) the software renderer falls behind and queues frame
    // after frame; a fence per frame lets the next one wait for the oldest. A browser paces its
    // frames itself and refuses waits (WebGL allows no client wait timeout).
#ifndef __EMSCRIPTEN__
    m_Fences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    // Sends the fence to the GL at once; without a flush, polling its status in FramesInFlight
    // might not see it signal.
    glFlush();
#endif
}

// Takes fences off the front until fewer than kMaxFramesInFlight remain. With a limit of 2 and two
// fences listed, it waits for the older one and leaves one.
void RenderSystem::WaitForFrameSlot() {
    while (static_cast<int>(m_Fences.size()) >= kMaxFramesInFlight) {
        auto oldest = static_cast<GLsync>(m_Fences.front());
        // A null entry, from a fence that could not be made, is dropped without a wait.
        if (oldest) {
            GLenum status;
            // Waits in steps of one second, given in nanoseconds, and repeats only on a timeout; a
            // failed wait ends the loop instead of spinning.
            do status = glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            while (status == GL_TIMEOUT_EXPIRED);
            glDeleteSync(oldest);
        }
        m_Fences.erase(m_Fences.begin());
    }
}

// Polls without blocking and leaves the list as it is, so the count can be lower than the number
// of fences held. A null fence counts as finished.
int RenderSystem::FramesInFlight() const {
    SDL_GL_MakeCurrent(m_Window->window, m_Window->context);
    int pending = 0;
    for (void* fence : m_Fences) {
        GLint status = GL_SIGNALED;
        if (fence) glGetSynciv(static_cast<GLsync>(fence), GL_SYNC_STATUS, 1, nullptr, &status);
        if (status != GL_SIGNALED) ++pending;
    }
    return pending;
}

// Deletes the fences without waiting for them, which GL allows. It is const, with a mutable list,
// so that Finish can call it.
void RenderSystem::ReleaseFences() const {
    for (void* fence : m_Fences)
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
    m_Fences.clear();
}

void RenderSystem::OnFrameEnd() { Billboards::Clear(); }

void RenderSystem::AddOverlay(RenderOverlay overlay) { m_Overlays.push_back(std::move(overlay)); }

// Kept in both places because overlays are painted here and the other stages are drawn by the
// renderer.
void RenderSystem::SetSkippedStages(unsigned stages) {
    m_SkippedStages = stages;
    m_Renderer->SetSkippedStages(stages);
}

// Requests whose frame did not come count as failed. The list is emptied afterwards, so a second
// call adds nothing.
void RenderSystem::OnShutdown() {
    m_FailedCaptures += static_cast<int>(m_Options.captures.size());
    for (const auto& c : m_Options.captures)
        Log::Warning("render: frame " + std::to_string(c.frame) + " was never rendered; " + c.file.string() + " not written");
    m_Options.captures.clear();
}

void RenderSystem::Finish() const {
    SDL_GL_MakeCurrent(m_Window->window, m_Window->context);
    glFinish();
    ReleaseFences();  // all signalled now
}

// Before the first frame the targets hold no picture, so the caller gets an empty one, which
// CaptureNow reports as a failure.
Picture RenderSystem::ReadPixels() const {
    SDL_GL_MakeCurrent(m_Window->window, m_Window->context);
    return m_Rendered ? m_Renderer->ReadPixels() : Picture{};
}

bool RenderSystem::CaptureNow(const std::filesystem::path& file) const {
    const Picture image = ReadPixels();
    if (image.Empty()) {
        Log::Error("render: no frame rendered yet; " + file.string() + " not written");
        return false;
    }
    return WritePicture(file, image);
}

void RenderSystem::AddCapture(CaptureRequest request) { m_Options.captures.push_back(std::move(request)); }

void RenderSystem::RegisterComponents(ComponentRegistry& registry) {
    registry.Register<Camera>();
    registry.Register<MeshRenderer>();
    registry.Register<Light>();
    registry.Register<RenderSettings>();
    registry.Register<PathMover>();
}

void RegisterRenderComponents(ComponentRegistry& registry) { RenderSystem::RegisterComponents(registry); }

}  // namespace tf
