// Rendered frames of every level of the three modes on the software renderer, at a phone's size
// (2400x1080) and at 1280x720: the game's logic, the 3D picture, the HUD and the ads' banner, as
// the runner draws them. Each level is measured in play after its intro (the tutorial during its
// first practice), the shark cruising along its route, so the frames are the player's.
//
// Offscreen by default. With TIDEFANG_BENCH_WINDOW=1 the frames go to a window (run it under
// `xvfb-run -a`), to see what presenting costs. BM_LevelRenderStages leaves one stage out at a time:
// the difference to the whole frame is that stage's cost.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/HeadlessRun.h"
#include "foundation/GameData.h"
#include "gameplay/GamePlayHandler.h"
#include "platform/ads/AdOverlay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/fx/ParticleBillboards.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "LevelStart.h"

namespace {

constexpr int kMeasuredFrames = 120;

struct Level {
    std::unique_ptr<tf::Runtime> runtime;
    std::unique_ptr<tf::AdOverlay> ads;
    tf::RenderSystem* render = nullptr;

    Level(int mode, int level, int width, int height) {
        const bool windowed = std::getenv("TIDEFANG_BENCH_WINDOW") != nullptr;
        if (!windowed) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("EGL_PLATFORM", "surfaceless", 0);
        tf::Log::SetEnabled(false);
        tidefang::PrepareHeadlessRun(3);
        tfbench::SelectLevelInMemory(mode, level);
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        runtime = std::make_unique<tf::Runtime>(options);
        tf::RenderOptions ro;
        ro.width = width;
        ro.height = height;
        ro.headless = !windowed;
        auto system = tf::RenderSystem::Create(ro);
        if (!system) return;
        render = system.get();
        system->AddOverlay({[](int w, int h) { tf::PaintUi(w, h); }, [] { tf::ReleaseUiPainter(); }});
        tf::ShowParticlesAsBillboards();
        runtime->AddSubsystem(std::move(system));
        ads = std::make_unique<tf::AdOverlay>();
        tidefang::AddHeadlessSubsystems(*runtime);
        tfbench::EnterPlay(*runtime, mode, level);
        render->Finish();
    }
    ~Level() {
        if (runtime) runtime->Shutdown();
        runtime.reset();
        ads.reset();
        tf::Prefs::Close();
        GameData::Unload();
    }
};

void Measure(benchmark::State& state, int mode, int level, int width, int height, unsigned skipped) {
    Level l(mode, level, width, height);
    if (!l.render) {
        state.SkipWithError("no renderer");
        return;
    }
    l.render->SetSkippedStages(skipped);
    for (auto _ : state) l.runtime->Frame();
    l.render->Finish();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = l.render->LastStats().drawCalls;
    state.counters["meshes"] = l.render->LastStats().meshesDrawn;
    state.counters["cull_us"] = l.render->LastStats().cullMicroseconds;
}

// range(0): the mode; range(1): the level. 2400x1080, a phone held sideways.
void BM_LevelRender(benchmark::State& state) {
    Measure(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2400, 1080, 0);
}
BENCHMARK(BM_LevelRender)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}})->Iterations(kMeasuredFrames)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_LevelRender1280x720(benchmark::State& state) {
    Measure(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1280, 720, 0);
}
BENCHMARK(BM_LevelRender1280x720)->ArgsProduct({{0, 1, 2}, {1}})->Iterations(kMeasuredFrames)->Repetitions(3)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// range(0): the mode; level 1 at 2400x1080; range(1): the stages left out (tf::RenderStage bits).
void BM_LevelRenderStages(benchmark::State& state) {
    Measure(state, static_cast<int>(state.range(0)), 1, 2400, 1080, static_cast<unsigned>(state.range(1)));
}
BENCHMARK(BM_LevelRenderStages)
    ->ArgsProduct({{0, 1, 2},
                   {0, tf::RenderStage::Sky, tf::RenderStage::Opaque, tf::RenderStage::Water, tf::RenderStage::Fog,
                    tf::RenderStage::Transparent, tf::RenderStage::Overlays}})
    ->Iterations(kMeasuredFrames)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Reading a 2400x1080 frame back (what a capture pays before it encodes).
void BM_ReadPixels2400x1080(benchmark::State& state) {
    Level l(0, 1, 2400, 1080);
    if (!l.render) {
        state.SkipWithError("no renderer");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(l.render->ReadPixels());
}
BENCHMARK(BM_ReadPixels2400x1080)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
