// The tween runner: one frame's step of 1,000 running tweens, alone and inside a whole frame.

#include <benchmark/benchmark.h>

#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace {

// Endless tweens of transforms, mixing loop kinds, eases and one custom curve in eight.
void MakeTweens(int n) {
    // Built once and handed to every eighth tween below.
    const tf::AnimationCurve curve = tf::AnimationCurve::EaseInOut();
    for (int i = 0; i < n; ++i) {
        tf::Transform& t = tf::CreateObject("box").GetTransform();
        // The kind goes by i % 3: i = 0 moves, 1 rotates, 2 scales. A move's third argument grows
        // with i, from 0.5 at i = 0 to 1.499 at i = 999, so the moves do not run in lockstep.
        tf::Tween tween = i % 3 == 0   ? tf::Tweens::Move(t, {1, 2, 3}, 0.5f + 0.001f * i, true)
                          : i % 3 == 1 ? tf::Tweens::Rotate(t, tf::Math::Euler(0, 90, 0), 0.7f, true)
                                       : tf::Tweens::Scale(t, {2, 2, 2}, 0.3f);
        // The loop type goes by i % 3 just as the kind does, so a given kind of tween keeps one
        // loop type.
        tween.SetLoops(-1, static_cast<tf::LoopType>(i % 3));
        if (i % 8 == 0)
            tween.SetEase(curve);
        else
            tween.SetEase(static_cast<tf::Ease>(i % tf::kEaseCount));
    }
}

void BM_TweenStep(benchmark::State& state) {
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    MakeTweens(static_cast<int>(state.range(0)));
    runtime.Frame();  // every tween started
    // Step is called directly, which leaves the rest of the frame out of the time.
    auto& system = tf::TweenSystem::Ensure();
    for (auto _ : state) system.Step(1.0f / 60.0f);
    // The inverted rate is time / (tweens * iterations): a 20 us step of 1,000 tweens reports 20
    // ns.
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    MakeTweens(static_cast<int>(state.range(0)));
    runtime.Frame();
    for (auto _ : state) runtime.Frame();
}
// Arg 0 is the same frame without tweens, the baseline to subtract.
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
