// Per-frame cost of animators (shark machine, mid cross-fade), particle pools and timeline sampling.

#include <benchmark/benchmark.h>

#include "platform/anim/Animator.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/timeline/Timeline.h"

namespace {

// All the animators share one controller and get the same inputs on the same frame, so the time
// divides evenly among them.
void BM_AnimatorAdvance(benchmark::State& state) {
    tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
    tf::Runtime runtime;
    auto shark = tf::AnimatorController::Load("Shark");
    const int n = static_cast<int>(state.range(0));
    std::vector<tf::Animator*> animators;
    for (int i = 0; i < n; ++i) {
        auto* a = tf::CreateObject("shark").AddComponent<tf::Animator>();
        a->SetController(shark);
        animators.push_back(a);
    }
    // Hashed once here, so the loop sets parameters by number and does not time the string
    // hashing.
    const int attack = tf::Animator::Hash("Attack"), speed = tf::Animator::Hash("SwimSpeedMulti");
    long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto* a : animators) {
            // Bit 6 flips every 64 frames: frames 1 to 63 use 0.5, 64 to 127 use 1.0, and 128
            // returns to 0.5.
            a->SetFloat(speed, (frame & 64) ? 1.0f : 0.5f);
            if (frame % 40 == 0) a->SetTrigger(attack);
            a->Advance(1.0f / 60.0f);
        }
        benchmark::DoNotOptimize(animators.front()->Pose().Get("tailSway"));
    }
    // The two flags turn n into time divided by (n × iterations): 100 animators at 50 µs an
    // iteration report 500 ns each.
    state.counters["ns_per_animator"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimatorAdvance)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ParticleSimulate(benchmark::State& state) {
    tf::Runtime runtime;
    auto& o = tf::CreateObject("fx");
    // Kept inactive while the fields are set, so the system first becomes active with its final
    // values.
    o.SetActive(false);
    auto* ps = o.AddComponent<tf::ParticleSystem>();
    ps->maxParticles = static_cast<int>(state.range(0));
    // With a lifetime of 1 s, a rate equal to the cap holds the pool near full: 1000 born a
    // second, each living a second. The 120 warm-up steps cover 2 s, twice that lifetime.
    ps->emissionRate = static_cast<float>(state.range(0));
    ps->startLifetime = 1;
    ps->gravity = {0, -9.81f, 0};
    o.SetActive(true);
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 60.0f);  // fill the pool
    for (auto _ : state) {
        ps->Simulate(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps->Particles().data());
    }
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(ps->ParticleCount()),
                                                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleSimulate)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TimelineSample(benchmark::State& state) {
    tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
    auto intro = tf::Timeline::Load("Intro");
    const auto& track = *intro->FindTrack("Camera");
    float t = 0;
    for (auto _ : state) {
        tf::Vec3 p;
        tf::Quat q;
        track.Sample(t, p, q);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(q);
        // The time sweeps from 0 to just past 6 and restarts, about 376 samples a pass, so the
        // cost is averaged along the track.
        t = t > 6 ? 0 : t + 0.016f;
    }
}
BENCHMARK(BM_TimelineSample);

}  // namespace
