// Rendering on the software renderer: frames per second of the sea showcase at 1280x720, and the
// time from process start to the first rendered frame (measured on a fresh child process).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/EnvironmentHandler.h"

extern char** environ;

namespace {

struct Showcase {
    std::unique_ptr<tf::Runtime> runtime;
    tf::RenderSystem* render = nullptr;

    explicit Showcase(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        tf::Log::SetEnabled(false);
        tf::Prefs::OpenInMemory();
        auto& r = tf::ComponentRegistry::Instance();
        tf::RegisterRenderComponents(r);
        tf::AudioSystem::RegisterComponents(r);
        r.Register<AudioManager>();
        r.Register<AudioClipSources>();
        RegisterLookComponents(r);
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        runtime = std::make_unique<tf::Runtime>(options);
        tf::RenderOptions ro;
        ro.width = width;
        ro.height = height;
        ro.headless = true;
        render = &runtime->AddSubsystem(tf::RenderSystem::Create(ro));
        runtime->LoadSceneNow(tf::Settings::AssetsDir() / "scenes" / "SeaShowcase.json", "SeaShowcase", -1);
    }
    ~Showcase() {
        runtime.reset();
        tf::Prefs::Close();
    }
};

// One rendered frame of the showcase with its game logic (the camera dives and surfaces).
void BM_ShowcaseFrame1280x720(benchmark::State& state) {
    Showcase s(1280, 720);
    for (int i = 0; i < 30; ++i) s.runtime->Frame();
    s.render->Finish();
    for (auto _ : state) {
        s.runtime->Frame();
        s.render->Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.render->LastStats().drawCalls;
}
BENCHMARK(BM_ShowcaseFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A child process of this program renders the first frame and exits at once; the parent times it
// from the spawn to the exit.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    std::string env = "TIDEFANG_FIRST_FRAME_CHILD=1";
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(env.data());
    envp.push_back(nullptr);
    char* argv[] = {self, nullptr};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("spawn failed");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not render");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The child's whole life: open the renderer, load the showcase, render and finish one frame.
[[maybe_unused]] const bool g_Child = [] {
    if (!std::getenv("TIDEFANG_FIRST_FRAME_CHILD")) return false;
    Showcase s(1280, 720);
    s.runtime->Frame();
    s.render->Finish();
    _exit(s.render->LastStats().meshesDrawn > 0 ? 0 : 1);
}();

}  // namespace
