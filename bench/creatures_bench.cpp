// The headless frame cost of a level's fish: N fish swimming shared routes of waypoints, each
// with the collider the shark's bite needs, in the physics world, at 60 frames per second.
// Reports the allocations per frame in steady play (expected: none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/Runner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneFile.h"
#include "support/AllocationCount.h"


namespace {

constexpr int kRoutes = 50;
constexpr int kWaypointsPerRoute = 4;

// Routes are squares of 8 to 20 units scattered over 200 x 200; fish start on a random waypoint
// of theirs (preWarm), with the kill references a level has.
std::string FishScene(int fishCount) {
    std::string text = R"({"objects": [
      {"id": "stats", "components": [{"type": "SharkStats"}]},
      {"id": "blood", "components": [{"type": "ParticleSystemX"}]},
      {"id": "refs", "components": [{"type": "LevelReferences", "Common": {"SharkStats": "@stats", "BloodFx": "@blood"}}]})";
    for (int r = 0; r < kRoutes; ++r) {
        const float cx = static_cast<float>((r * 37) % 180 - 90), cz = static_cast<float>((r * 53) % 180 - 90);
        const float half = 4.0f + static_cast<float>(r % 7);
        const float corners[kWaypointsPerRoute][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (int w = 0; w < kWaypointsPerRoute; ++w)
            text += R"(, {"id": "wp)" + std::to_string(r) + "_" + std::to_string(w) + R"(", "position": [)" +
                    std::to_string(cx + corners[w][0]) + ", " + std::to_string(-3 - r % 5) + ", " + std::to_string(cz + corners[w][1]) +
                    "]}";
    }
    for (int i = 0; i < fishCount; ++i) {
        const int r = i % kRoutes;
        std::string route;
        for (int w = 0; w < kWaypointsPerRoute; ++w)
            route += std::string(w ? ", " : "") + "\"@wp" + std::to_string(r) + "_" + std::to_string(w) + "\"";
        text += R"(, {"id": "fish)" + std::to_string(i) + R"(", "components": [{"type": "SphereCollider", "radius": 0.3},
                 {"type": "FishAI", "moveSpeed": 2, "rotSpeed": 2, "preWarm": true, "waypoints": [)" +
                route + "]}]}";
    }
    return text + "]}";
}

void BM_FishOnRoutesFrame(benchmark::State& state) {
    tidefang::RegisterAllComponents();
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    runtime.AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
    const int n = static_cast<int>(state.range(0));
    runtime.ActivateDocument(*tf::ParseSceneText(FishScene(n), "FishBench.json"), "FishBench", -1, {});
    // Past the start, then long enough for every fish to have turned a corner of its route.
    for (int i = 0; i < 120; ++i) runtime.Frame();

    const tf::Transform& watched = runtime.FindById("fish0")->GetTransform();
    const tf::Vec3 startedAt = watched.Position();
    const long allocationsBefore = tfcount::Allocations();
    long frames = 0;
    for (auto _ : state) {
        runtime.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(tfcount::Allocations() - allocationsBefore) / static_cast<double>(frames));
    // A fish that stood still (missing references, no route) would make this measure nothing.
    if (watched.Position() == startedAt) state.SkipWithError("the fish did not swim");
}
// 1,000 is the target; the others show how the cost grows with the number of creatures.
BENCHMARK(BM_FishOnRoutesFrame)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
