// UI per-frame cost of a menu-sized canvas (50 elements: panels, buttons with labels, a fill bar):
// layout plus building the painter's frame on the CPU, and the full paint on the GL (offscreen).

#include <benchmark/benchmark.h>

// The render kind's headers come before the UI's (both kinds name a type Image).
#include "platform/render/RenderSystem.h"

#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/UiSystem.h"

namespace {

// Puts the scene's JSON together as text: one panel, 16 buttons of three objects each and the bar
// make 50 elements besides the canvas.
std::string MenuScene() {
    std::string objects = R"({"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}]})";
    objects += R"(, {"id": "panel", "parent": "canvas", "components": [{"type": "UiTransform", "sizeDelta": [900, 600]},
        {"type": "Image", "sprite": "rounded", "color": [0.1, 0.2, 0.3, 0.9]}]})";
    // 16 buttons with a label each, 16 icons = 48 more elements, plus a fill bar.
    for (int i = 0; i < 16; ++i) {
        const std::string id = "b" + std::to_string(i);
        // Four columns 220 apart and four rows 110 apart, centred on x = 0: button 5 is column 1,
        // row 1, at x = -110, y = 90.
        const std::string x = std::to_string(-330 + (i % 4) * 220), y = std::to_string(200 - (i / 4) * 110);
        objects += R"(, {"id": ")" + id + R"(", "parent": "panel", "components": [{"type": "UiTransform", "anchoredPosition": [)" + x +
                   ", " + y + R"(], "sizeDelta": [200, 90]}, {"type": "Image", "sprite": "rounded"}, {"type": "Button"}]})";
        // The suffixes t and i keep the ids of a button's label and icon unique: b0 has the
        // children b0t and b0i.
        objects += R"(, {"id": ")" + id + R"(t", "parent": ")" + id +
                   R"(", "components": [{"type": "Text", "text": "Level )" + std::to_string(i + 1) +
                   R"(", "fontSize": 24, "alignment": "middleCenter"}]})";
        objects += R"(, {"id": ")" + id + R"(i", "parent": ")" + id +
                   R"(", "components": [{"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [24, 24]},
                   {"type": "Image", "sprite": "circle", "color": [1, 0.8, 0.2, 1]}]})";
    }
    objects += R"(, {"id": "bar", "parent": "panel", "components": [{"type": "UiTransform", "anchoredPosition": [0, -270],
        "sizeDelta": [800, 20]}, {"type": "Image", "fillMethod": "horizontal", "fillAmount": 0.6}]})";
    return R"({"objects": [)" + objects + "]}";
}

struct Menu {
    Menu() {
        tf::RegisterUiComponents(tf::ComponentRegistry::Instance());
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60;
        runtime = std::make_unique<tf::Runtime>(options);
        runtime->ActivateDocument(*tf::ParseSceneText(MenuScene(), "Menu.json"), "Menu", -1, {});
        runtime->Frame();
    }
    std::unique_ptr<tf::Runtime> runtime;
};

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    Menu menu;
    // The same list is passed to each iteration, so the loop does not time its construction.
    tf::UiDrawList list;
    tf::UiSystem& ui = tf::UiSystem::Ensure();
    for (auto _ : state) {
        ui.BuildDrawList(list, 1280, 720);
        // Uses the result, so the compiler cannot drop the work that made it.
        benchmark::DoNotOptimize(list.QuadCount());
    }
    // Taken after the loop, so this extra layout is not timed.
    state.counters["elements"] = static_cast<double>(ui.LayOut(1280, 720).size());
    state.counters["quads"] = list.QuadCount();
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// A frame in which N fingers land on the menu and the next in which they lift (a replay can hold
// any number): the input's bound on fingers keeps both frames' cost linear in N.
void BM_UiFingerStormFrames(benchmark::State& state) {
    Menu menu;
    const int fingers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int id = 0; id < fingers; ++id) tf::Input::QueueTouchDown(id, {640, 360});
        menu.runtime->Frame();
        for (int id = 0; id < fingers; ++id) tf::Input::QueueTouchUp(id);
        menu.runtime->Frame();
    }
    state.SetItemsProcessed(state.iterations() * fingers);
    tf::Input::Reset();
}
BENCHMARK(BM_UiFingerStormFrames)->Arg(10)->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_UiPaintOffscreen(benchmark::State& state) {
    Menu menu;
    tf::RenderOptions options;
    options.width = 1280;
    options.height = 720;
    options.headless = true;
    std::string error;
    auto render = tf::RenderSystem::Create(options, &error);
    if (!render) {
        // Without a context the benchmark is reported as skipped, and it must return before the
        // timing loop.
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    // The runtime takes over ownership here; only the reference is used from now on.
    tf::RenderSystem& r = menu.runtime->AddSubsystem(std::move(render));
    menu.runtime->Frame();
    for (auto _ : state) {
        tf::PaintUi(1280, 720);
        // Finish is inside the loop, so its cost counts as part of the paint.
        r.Finish();
    }
    state.counters["drawCalls"] = tf::LastUiDrawCalls();
    // Called while the render system still exists: menu, and the runtime that owns it, go at the
    // end of this scope.
    tf::ReleaseUiPainter();
}
BENCHMARK(BM_UiPaintOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
