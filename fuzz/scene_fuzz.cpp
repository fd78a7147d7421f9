// The scene loader on any text a scene file could hold: parsing, staging with settings of every
// codec kind, references and prefab lookups, then a frame of the loaded scene. A bad document
// must come back as a SceneError; anything else escaping, a crash or a non-finite transform is a
// fault.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"

namespace {

enum class Mood { Calm, Wary, Fleeing };
TF_ENUM(Mood, "Calm", "Wary", "Fleeing")

// One setting of each kind a scene file can write.
struct Probe : tf::Component {
    TF_COMPONENT(Probe)
public:
    float speed = 1;
    int count = 0;
    bool on = false;
    std::string label;
    tf::Vec3 offset{0};
    tf::Quat turn{1, 0, 0, 0};
    tf::Color tint{1, 1, 1, 1};
    Mood mood = Mood::Calm;
    std::vector<float> weights;
    tf::Ref<tf::Transform> target;
    tf::Ref<tf::SceneObject> other;
    std::vector<tf::Ref<tf::Transform>> path;
    static void Reflect(tf::TypeBuilder<Probe>& t) {
        t.Field("speed", &Probe::speed).Range(0, 100);
        t.Field("count", &Probe::count).Range(-5, 5);
        t.Field("on", &Probe::on);
        t.Field("label", &Probe::label);
        t.Field("offset", &Probe::offset);
        t.Field("turn", &Probe::turn);
        t.Field("tint", &Probe::tint);
        t.Field("mood", &Probe::mood);
        t.Field("weights", &Probe::weights).Range(0, 1);
        t.Field("target", &Probe::target);
        t.Field("other", &Probe::other);
        t.Field("path", &Probe::path);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tf::Log::SetEnabled(false);
    tf::ComponentRegistry::Instance().Register<Probe>();
    // No prefabs folder: every prefab name is looked up and refused without reading outside it.
    tf::Settings::SetAssetsDir("/nonexistent-tidefang-fuzz-assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tf::RuntimeOptions options;
    options.fixedFrameDuration = 0.02f;
    tf::Runtime runtime(options);
    try {
        runtime.ActivateDocument(*tf::ParseSceneText(text, "fuzz.json"), "fuzz", -1, {});
    } catch (const tf::SceneError&) {
        return 0;
    }
    runtime.Frame();
    for (tf::SceneObject* o : runtime.AllObjects(true)) {
        const tf::Vec3 p = o->GetTransform().Position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    }
    return 0;
}
