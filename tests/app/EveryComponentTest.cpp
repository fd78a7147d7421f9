// Every registered component, alone on an object with its default settings, runs: headless one
// at a time, then all of them (each on its own object) with rendering. A missing reference may
// log an error; it must not crash, and no transform may become NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/HeadlessRun.h"
#include "app/Runner.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneFile.h"

namespace tftest {
namespace {

// The runner's headless set-up, with a small offscreen picture when asked.
std::unique_ptr<tf::Runtime> GameRuntime(bool render) {
    tidefang::PrepareHeadlessRun(0);
    tf::Prefs::OpenInMemory();
    std::vector<std::unique_ptr<tf::Subsystem>> first;
    if (render) {
        tf::RenderOptions r = tf::RenderOptions::FromSettings();
        r.headless = true;
        r.width = 160;
        r.height = 90;
        std::string error;
        auto system = tf::RenderSystem::Create(r, &error);
        EXPECT_NE(system, nullptr) << error;
        if (system) first.push_back(std::move(system));
    }
    return tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(first));
}

void RunAndCheck(tf::Runtime& runtime, const std::string& scene, int frames) {
    runtime.ActivateDocument(*tf::ParseSceneText(scene, "Alone.json"), "Alone", -1, {});
    for (int i = 0; i < frames; ++i) runtime.Frame();
    for (tf::SceneObject* o : runtime.AllObjects(true)) {
        const tf::Vec3 p = o->GetTransform().Position();
        const tf::Quat q = o->GetTransform().Rotation();
        // isfinite refuses infinities as well as NaN. The object's id is printed because the
        // rendered test checks many objects in one scene.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) &&
                    std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
            << o->Id() << " has a transform that is not finite";
    }
    // Prefs close after the runtime has shut down, so code that runs during Shutdown still finds
    // the store open.
    runtime.Shutdown();
    tf::Prefs::Close();
}

std::vector<std::string> AllTypes() {
    // Registration has to come before the registry is listed; otherwise the loops below could pass
    // without running a component.
    tidefang::RegisterAllComponents();
    std::vector<std::string> names;
    for (const tf::ComponentInfo* info : tf::ComponentRegistry::Instance().All()) names.push_back(info->name);
    return names;
}

TEST(EveryComponent, RunsAloneWithItsDefaultsHeadless) {
    for (const std::string& type : AllTypes()) {
        SCOPED_TRACE(type);
        auto runtime = GameRuntime(false);
        RunAndCheck(*runtime, R"({"objects": [{"id": "alone", "components": [{"type": ")" + type + R"("}]}]})", 90);
    }
}

TEST(EveryComponent, RunsAloneWithItsDefaultsRendered) {
    std::string objects;
    int n = 0;
    for (const std::string& type : AllTypes()) {
        if (n) objects += ",\n";
        // The counter gives unique ids, alone0, alone1 and so on, and also tells the line above
        // when a separating comma is needed.
        objects += R"({"id": "alone)" + std::to_string(n++) + R"(", "components": [{"type": ")" + type + R"("}]})";
    }
    auto runtime = GameRuntime(true);
    RunAndCheck(*runtime, "{\"objects\": [" + objects + "]}", 30);
}

}  // namespace
}  // namespace tftest
