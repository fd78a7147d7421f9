/*
 * Builds a JSON snapshot of the running scenes. DumpState walks the objects, takes each
 * component's settings through its registry entry, and then calls the functions that
 * AddDumpSection gathered in one process-wide list. That list has no lock, so adding, removing and
 * dumping must not overlap on different threads.
 */
#include "platform/scene/Dump.h"

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

namespace {
struct Section {
    int id;
    std::string name;
    std::function<Json()> make;
};
// Made on first use, so a section can be added even while another source file's statics are being
// initialized.
std::vector<Section>& Sections() {
    static std::vector<Section> sections;
    return sections;
}
int g_NextSection = 1;
}  // namespace

// Ids count up from 1 and are not reused, so removing one twice does no harm to a later section.
int AddDumpSection(std::string name, std::function<Json()> section) {
    Sections().push_back({g_NextSection, std::move(name), std::move(section)});
    return g_NextSection++;
}

void RemoveDumpSection(int id) {
    std::erase_if(Sections(), [id](const Section& s) { return s.id == id; });
}

Json DumpState(const Runtime& runtime) {
    Json dump = Json::object();
    dump["frame"] = Time::FrameCount();
    dump["timeScale"] = Time::TimeScale();
    Json scenes = Json::array();
    for (const auto& name : Scenes::LoadedNames()) scenes.push_back(name);
    dump["scenes"] = std::move(scenes);
    Json objects = Json::array();
    for (SceneObject* o : runtime.AllObjects(true)) {
        const Transform& t = o->GetTransform();
        Json components = Json::array();
        for (const auto& c : o->Components()) {
            // The placement is already in the object's "position" and "rotation".
            if (dynamic_cast<const Transform*>(c.get())) continue;
            const ComponentInfo* info = ComponentRegistry::Instance().FindFor(*c);
            components.push_back({{"type", std::string(c->TypeName())},
                                  {"enabled", c->Enabled()},
                                  {"fields", info ? info->WriteFields(*c) : Json::object()}});
        }
        objects.push_back({{"id", o->Id()},
                           {"name", o->Name()},
                           {"path", o->Path()},
                           {"activeSelf", o->ActiveSelf()},
                           {"activeInHierarchy", o->ActiveInHierarchy()},
                           {"position", ToJson(t.Position())},
                           {"rotation", ToJson(t.EulerAngles())},
                           {"components", std::move(components)}});
    }
    dump["objects"] = std::move(objects);
    // Runs last, so a section named like an earlier member replaces it. A section's function must
    // not add or remove sections, which would upset this loop.
    for (const auto& s : Sections()) dump[s.name] = s.make();
    return dump;
}

}  // namespace tf
