// The headless frame of each level of the shipped gameplay scene: all game logic and physics,
// audio on the null device, no rendering, at 60 frames per second. Each level is measured in play
// (after its intro; the tutorial during its first practice, while the clock runs), with the shark
// cruising and every creature on its route, and in levels 1 and 2 also boosting and biting.
// Reports the allocations per frame (expected: none while cruising).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/HeadlessRun.h"
#include "app/Runner.h"
#include "foundation/GameData.h"
#include "gameplay/GamePlayHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Button.h"
#include "support/AllocationCount.h"
#include "LevelStart.h"


namespace {

// The tutorial's first practice runs the clock for 7 s (420 frames); every level is measured
// over fewer frames than that, so each measures the same kind of frame.
constexpr int kMeasuredFrames = 360;

// range(0): the mode; range(1): the level; range(2): 1 to hold boost and bite every 36 frames (an
// attack lasts 30).
void BM_LevelFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    const bool biting = state.range(2) != 0;
    tf::Log::SetEnabled(false);
    tidefang::PrepareHeadlessRun(3);
    tfbench::SelectLevelInMemory(mode, level);

    auto runtime = tidefang::MakeHeadlessRuntime(1.0f / 60.0f);
    tfbench::EnterPlay(*runtime, mode, level);

    const tf::Transform& shark = runtime->FindById("shark")->GetTransform();
    const tf::Vec3 startedAt = shark.Position();
    const long allocationsBefore = tfcount::Allocations();
    long frames = 0;
    if (biting) tf::Input::QueueKey(tf::Key::Space, true);
    for (auto _ : state) {
        if (biting && frames % 36 < 2) tf::Input::QueueKey(tf::Key::F, frames % 36 == 0);
        runtime->Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(tfcount::Allocations() - allocationsBefore) / static_cast<double>(frames));
    // A paused clock or a shark that never started would make this measure an idle frame.
    if (tf::Time::TimeScale() == 0 || shark.Position() == startedAt) state.SkipWithError("the level was not in play");
    runtime->Shutdown();
    runtime.reset();
    tf::Prefs::Close();
    GameData::Unload();
}
// Every level of the three modes.
BENCHMARK(BM_LevelFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}, {0}})->Iterations(kMeasuredFrames)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// Boosting and biting: each attack switches the bite object on and off and runs the attack routine.
BENCHMARK(BM_LevelFrame)->ArgsProduct({{0}, {1, 2}, {1}})->Iterations(kMeasuredFrames)->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
