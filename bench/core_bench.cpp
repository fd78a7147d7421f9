// Frame dispatch and scene loading of the runtime core.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace {

class Idle : public tf::Component {
    TF_COMPONENT(Idle)
public:
    float speed = 1;
    static void Reflect(tf::TypeBuilder<Idle>& t) { t.Field("speed", &Idle::speed).Range(0, 10); }

protected:
    void OnUpdate() override {}
};

// One frame with N components that update and do nothing: the per-component cost of dispatch.
void BM_UpdateDispatch(benchmark::State& state) {
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) tf::CreateObject("idle").AddComponent<Idle>();
    runtime.Frame();  // OnStart for all
    for (auto _ : state) runtime.Frame();
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

std::string SceneText(int objects) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",";
        text += "{\"id\": \"o" + std::to_string(i) + "\", \"position\": [" + std::to_string(i) + ", 0, 1]";
        if (i % 10) text += ", \"parent\": \"o" + std::to_string(i - i % 10) + "\"";
        text += ", \"components\": [{\"type\": \"Idle\", \"speed\": 2.5}]}";
    }
    return text + "]}";
}

// Parse, stage and activate a 1,000-object scene (replacing the previous one).
void BM_SceneLoad(benchmark::State& state) {
    tf::ComponentRegistry::Instance().Register<Idle>();
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    const std::string text = SceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = tf::ParseSceneText(text, "bench.json");
        runtime.ActivateDocument(*doc, "Bench", -1, {});
    }
}
BENCHMARK(BM_SceneLoad)->Arg(1000)->Unit(benchmark::kMillisecond);

// A component that keeps one routine waiting from frame to frame, as most gameplay scripts do.
class Looping : public tf::Component {
    TF_COMPONENT(Looping)
protected:
    void OnEnable() override { StartRoutine(Loop()); }
    tf::Routine Loop() {
        for (;;) co_await tf::NextFrame{};
    }
};

// Unloading a scene of N root objects, each with a running routine; only the unload is timed.
void BM_SceneUnload(benchmark::State& state) {
    tf::ComponentRegistry::Instance().Register<Looping>();
    tf::Log::SetEnabled(false);
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 1.0f / 60.0f;
    tf::Runtime runtime(options);
    const int n = static_cast<int>(state.range(0));
    std::string text = "{\"objects\": [";
    for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + "{\"id\": \"o" + std::to_string(i) + "\", \"components\": [{\"type\": \"Looping\"}]}";
    const auto full = tf::ParseSceneText(text + "]}", "full.json");
    const auto empty = tf::ParseSceneText("{\"objects\": []}", "empty.json");
    for (auto _ : state) {
        state.PauseTiming();
        runtime.ActivateDocument(*full, "Full", -1, {});
        runtime.Frame();
        state.ResumeTiming();
        runtime.ActivateDocument(*empty, "Empty", -1, {});
    }
    tf::Log::SetEnabled(true);
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneUnload)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
