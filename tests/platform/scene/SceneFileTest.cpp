// Scene files: settings, references, prefabs, and refusal of bad files with nothing loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Runtime.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/Dump.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"
#include "platform/prefs/TempDir.h"
#include "support/DeviceNodes.h"

namespace tftest {
namespace {

// The names in TF_ENUM stand in the order of the enumerators, so "Angry" in a scene file reads as
// Mood::Angry. A refusal lists them in that order too: "must be one of Calm, Angry".
enum class Mood { Calm, Angry };
TF_ENUM(Mood, "Calm", "Angry")

struct Waypoint {
    tf::Vec3 at{0};
    // Stays 0 when a route entry leaves it out; the dump then shows 0.0 for the second waypoint of
    // kGood.
    float wait = 0;
    // The names given here are the keys a route entry may use; another key is refused as "unknown
    // setting". The range is checked inside the list as well, so a wait of -1 fails with the path
    // route[0].wait.
    static void Reflect(tf::RecordBuilder<Waypoint>& r) {
        r.Field("at", &Waypoint::at);
        r.Field("wait", &Waypoint::wait).Range(0, 10);
    }
};

// Has one field for each kind of setting the tests write: numbers, a flag, text, an enum, a color,
// a list of records, references to an object, a transform and a component, and an event with bound
// methods.
class Swimmer : public tf::Component {
    TF_COMPONENT(Swimmer)
public:
    // Shows whether an override leaks between prefab instances: s2 has none and must still read
    // 1.5.
    float idleSpeed = 1.5f;
    int count = 3;
    bool loop = true;
    std::string label = "fish";
    Mood mood = Mood::Calm;
    tf::Color tint{1, 0.5f, 0.25f, 1};
    std::vector<Waypoint> route;
    tf::Ref<tf::SceneObject> buddy;
    tf::Ref<tf::Transform> anchor;
    tf::Ref<Swimmer> leader;
    tf::SceneEvent onCaught;
    // Left out of Reflect, so it is neither a setting nor part of the dumped fields. It just
    // counts what the event calls did.
    int hits = 0;
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }

    static void Reflect(tf::TypeBuilder<Swimmer>& t) {
        t.Field("idleSpeed", &Swimmer::idleSpeed).Range(0, 10);
        t.Field("count", &Swimmer::count).Range(0, 100);
        t.Field("loop", &Swimmer::loop);
        t.Field("label", &Swimmer::label);
        t.Field("mood", &Swimmer::mood);
        t.Field("tint", &Swimmer::tint);
        t.Field("route", &Swimmer::route);
        t.Field("buddy", &Swimmer::buddy);
        t.Field("anchor", &Swimmer::anchor);
        t.Field("leader", &Swimmer::leader);
        t.Field("onCaught", &Swimmer::onCaught);
        // An event entry can name a method because it is registered here; "Bite" is not, and is
        // refused. HitBy takes an int, so its "arg" must be an integer in the file.
        t.Method("Hit", &Swimmer::Hit);
        t.Method("HitBy", &Swimmer::HitBy);
    }
};

class SceneFiles : public RuntimeFixture {
protected:
    // Swimmer is registered before a test loads anything, since scene files name component types
    // by text and an unregistered one is refused as unknown.
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::ComponentRegistry::Instance().Register<Swimmer>();
    }
};

// The fish refers to "@boss.Swimmer" although boss comes after it, so references can be resolved
// only once the later objects exist. Boss is inactive and its component disabled, yet it must
// still be found.
const char* kGood = R"({"objects": [
  {"id": "reef", "name": "Reef", "position": [0, -5, 0]},
  {"id": "fish", "name": "Fish", "parent": "reef", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"type": "Swimmer", "idleSpeed": 2.5, "count": 7, "loop": false, "label": "clown", "mood": "Angry",
                   "tint": [0.1, 0.2, 0.3], "route": [{"at": [1, 2, 3], "wait": 0.5}, {"at": [4, 5, 6]}],
                   "buddy": "@reef", "anchor": "@reef.Transform", "leader": "@boss.Swimmer",
                   "onCaught": [{"target": "@boss.Swimmer", "method": "Hit"}, {"target": "@boss.Swimmer", "method": "HitBy", "arg": 3}]}]},
  {"id": "boss", "active": false, "components": [{"type": "Swimmer", "enabled": false}]}
]})";

TEST_F(SceneFiles, SettingsAndReferencesAreApplied) {
    LoadScene(kGood);
    auto* fish = runtime->FindById("fish")->GetComponent<Swimmer>();
    auto* boss = runtime->FindById("boss")->GetComponent<Swimmer>();
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->idleSpeed, 2.5f);
    EXPECT_EQ(fish->count, 7);
    EXPECT_FALSE(fish->loop);
    EXPECT_EQ(fish->label, "clown");
    EXPECT_EQ(fish->mood, Mood::Angry);
    // The file gives three numbers for the tint; alpha is then 1.
    EXPECT_EQ(fish->tint, (tf::Color{0.1f, 0.2f, 0.3f, 1}));
    ASSERT_EQ(fish->route.size(), 2u);
    EXPECT_EQ(fish->route[1].at, tf::Vec3(4, 5, 6));
    EXPECT_EQ(fish->route[0].wait, 0.5f);
    EXPECT_EQ(fish->buddy.Get(), runtime->FindById("reef"));
    EXPECT_EQ(fish->anchor.Get(), &runtime->FindById("reef")->GetTransform());
    EXPECT_EQ(fish->leader.Get(), boss);
    EXPECT_FALSE(boss->Enabled());
    EXPECT_FALSE(runtime->FindById("boss")->ActiveSelf());
    // World position: the reef at (0, -5, 0) plus the local (1, 0, 0). The fish's own rotation and
    // scale do not move its origin.
    EXPECT_EQ(fish->GetTransform().Position(), tf::Vec3(1, -5, 0));
    fish->onCaught.Invoke();
    // Hit adds 1 and HitBy adds its "arg" of 3, which makes 4. The calls arrive although boss is
    // inactive and its component disabled.
    EXPECT_EQ(boss->hits, 4);
}

TEST_F(SceneFiles, TheDumpRoundTripsTheFile) {
    LoadScene(kGood);
    const tf::Json dump = tf::DumpState(*runtime);
    const tf::Json file = tf::Json::parse(kGood);
    ASSERT_EQ(dump["objects"].size(), 3u);
    // "Test" is the scene name LoadScene uses when no second argument is given.
    EXPECT_EQ(dump["scenes"], tf::Json::array({"Test"}));
    const tf::Json& fish = dump["objects"][1];
    EXPECT_EQ(fish["id"], "fish");
    // The path is built from the names, not from the ids "reef" and "fish".
    EXPECT_EQ(fish["path"], "Reef/Fish");
    EXPECT_EQ(fish["activeInHierarchy"], true);
    EXPECT_EQ(dump["objects"][2]["activeSelf"], false);
    const tf::Json& fields = fish["components"][0]["fields"];
    // Walks the keys of the file, not of the dump, so each setting written in the file must come
    // back. "type" is skipped because it picks the component and is not one of its fields.
    for (auto& [key, value] : file["objects"][1]["components"][0].items()) {
        if (key == "type") continue;
        SCOPED_TRACE(key);
        // Arrays of numbers need a tolerance: 0.1 is stored as a float and comes back as about
        // 0.1000000015. The loop runs over the file's three tint values, so a fourth number in the
        // dump is not compared.
        if (value.is_array() && !value.empty() && value[0].is_number()) {
            for (size_t i = 0; i < value.size(); ++i) EXPECT_NEAR(fields[key][i].get<double>(), value[i].get<double>(), 1e-6);
        } else if (key == "route") {
            // The route cannot be compared whole: its second entry has no "wait" in the file,
            // while the dump writes the default.
            EXPECT_EQ(fields[key][0]["at"], value[0]["at"]);
            EXPECT_EQ(fields[key][1]["wait"], 0.0) << "a missing member keeps its default";
        } else {
            // References and events must come back in the form they were written, such as
            // "@boss.Swimmer". The first onCaught entry has no "arg", so the dump must not add
            // one.
            EXPECT_EQ(fields[key], value);
        }
    }
    // Reading the dumped settings back gives the same component.
    tf::Json doc = file;
    tf::Json settings = fields;
    // The dumped fields do not hold the type, and a component entry cannot be read without it.
    settings["type"] = "Swimmer";
    doc["objects"][1]["components"][0] = settings;
    LoadScene(doc.dump(), "Again");
    auto* copy = runtime->FindById("fish")->GetComponent<Swimmer>();
    // Exact equality holds here without a tolerance: the numbers have already been rounded to
    // float once, and a second pass leaves them as they are.
    EXPECT_EQ(tf::ComponentRegistry::Instance().Find("Swimmer")->WriteFields(*copy), fields);
}

struct BadCase {
    const char* why;
    std::string text;
    std::string expected;  // the whole message after the file name
};

TEST_F(SceneFiles, BadFilesAreRefusedAndNothingLoads) {
    // Gives each refused file a loaded scene that it must leave as it was.
    LoadScene(R"({"objects": [{"id": "keep"}]})", "Before");
    // Puts the given component on the second object, so the expected paths start with
    // objects[1].components[0]. The plain object "ok" before it serves as a reference target
    // without a Swimmer, and would be left behind if a bad file were built halfway.
    const auto obj = [](const std::string& components) {
        return R"({"objects": [{"id": "ok"}, {"id": "x", "components": [)" + components + "]}]}";
    };
    // Each expected text starts with the path to the faulty value where there is one. In the first
    // case the text is 13 characters long, so the error is reported at column 14, where the input
    // ends. In the cycle case each parent exists, and the second object is the one that closes the
    // loop.
    const std::vector<BadCase> cases = {
        {"not JSON", "{\"objects\": [", "not valid JSON at line 1, column 14"},
        {"no objects", "{}", "objects: must be an array of objects"},
        {"unknown top-level key", R"({"objects": [], "extra": 1})", "extra: unknown key"},
        {"unknown object key", R"({"objects": [{"id": "a", "colour": 1}]})", "objects[0].colour: unknown key"},
        {"missing id", R"({"objects": [{"name": "a"}]})", "objects[0].id: must be a non-empty string"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "objects[1].id: duplicate id \"a\""},
        {"bad vector", R"({"objects": [{"id": "a", "position": [1, 2]}]})", "objects[0].position: must be an array of 3 numbers"},
        {"unknown type", obj(R"({"type": "Nope"})"), "objects[1].components[0].type: unknown component type \"Nope\""},
        {"unknown field", obj(R"({"type": "Swimmer", "speed": 1})"), "objects[1].components[0].speed: Swimmer has no setting \"speed\""},
        {"wrong type", obj(R"({"type": "Swimmer", "count": 1.5})"), "objects[1].components[0].count: must be an integer, not number"},
        {"above range", obj(R"({"type": "Swimmer", "idleSpeed": 50})"), "objects[1].components[0].idleSpeed: value 50 is above the maximum 10"},
        {"below range in a record", obj(R"({"type": "Swimmer", "route": [{"wait": -1}]})"),
         "objects[1].components[0].route[0].wait: value -1 is below the minimum 0"},
        {"unknown record member", obj(R"({"type": "Swimmer", "route": [{}, {"speed": 1}]})"),
         "objects[1].components[0].route[1].speed: unknown setting"},
        {"bad enum", obj(R"({"type": "Swimmer", "mood": "Sad"})"), "objects[1].components[0].mood: must be one of Calm, Angry"},
        {"dangling reference", obj(R"({"type": "Swimmer", "buddy": "@ghost"})"),
         "objects[1].components[0].buddy: no object with id \"ghost\""},
        {"missing component", obj(R"({"type": "Swimmer", "leader": "@ok.Swimmer"})"),
         "objects[1].components[0].leader: object \"ok\" has no Swimmer"},
        {"not a reference", obj(R"({"type": "Swimmer", "buddy": "ok"})"),
         "objects[1].components[0].buddy: \"ok\" is not a reference (\"@Id\", \"@Id.Transform\" or \"@Id.Type\")"},
        {"unknown method", obj(R"({"type": "Swimmer", "onCaught": [{"target": "@x.Swimmer", "method": "Bite"}]})"),
         "objects[1].components[0].onCaught[0].method: Swimmer has no bindable method \"Bite\""},
        {"bad method argument", obj(R"({"type": "Swimmer", "onCaught": [{"target": "@x.Swimmer", "method": "HitBy", "arg": "two"}]})"),
         "objects[1].components[0].onCaught[0].arg: must be an integer, not string"},
        {"missing parent", R"({"objects": [{"id": "a", "parent": "b"}]})", "objects[0].parent: no object with id \"b\""},
        {"parent cycle", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         "objects[1].parent: makes a cycle of parents"},
        {"missing prefab", R"({"objects": [{"id": "a", "prefab": "NoSuchPrefab"}]})", "objects[0].prefab: prefab \"NoSuchPrefab\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            LoadScene(c.text, "Bad");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const tf::SceneError& e) {
            // rfind from position 0 can match only at the start, so this compares a prefix. The
            // "missing prefab" case needs that: its expected text stops before the reason.
            EXPECT_EQ(std::string(e.what()).rfind("Bad.json: " + c.expected, 0), 0u) << e.what();
        }
        const auto names = tf::Scenes::LoadedNames();
        EXPECT_EQ(names, std::vector<std::string>{"Before"});
        // One object means that neither "ok" nor "x" of the refused file was left in the runtime.
        EXPECT_EQ(runtime->AllObjects().size(), 1u);
        EXPECT_NE(runtime->FindById("keep"), nullptr);
    }
}

TEST_F(SceneFiles, AnEndlessFileIsReadOnlyUpToASceneFilesSize) {
    const TempDir dir;
    // Leaves `zero` as the path of the device node, or skips the test where no such node can be
    // had.
    TF_DEVICE_OR_SKIP(zero, dir.Path(), "zero", tftest::Device::Zero);
    const std::filesystem::path link = dir.Path() / "zero.json";
    std::filesystem::create_symlink(zero, link);
    // The device has no end, so the call returns only if the limit is applied to the bytes while
    // reading. The link must give the same result, with its own path in the message and not that
    // of its target.
    for (const std::filesystem::path& file : {zero, link}) {
        try {
            tf::ReadSceneFile(file);
            ADD_FAILURE() << "read " << file;
        } catch (const tf::SceneError& e) {
            EXPECT_EQ(std::string(e.what()), file.string() + ": is larger than 16 MiB, the most it may be");
        }
    }
}

TEST_F(SceneFiles, PrefabInstancesTakeOverridesAndScopedIds) {
    // The process id keeps test processes that run side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tidefang-prefabs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    // The temporary stream closes at the end of the statement, so the prefab is completely written
    // before the scene asks for it.
    std::ofstream(dir / "prefabs" / "School.json") << R"({"objects": [
        {"id": "root", "components": [{"type": "Swimmer", "count": 5, "buddy": "@fin"}]},
        {"id": "fin", "parent": "root", "position": [0, 1, 0]}]})";
    tf::Settings::SetAssetsDir(dir);
    // Follows the change of directory, so that the prefab is looked up in the new one.
    tf::ResetSceneCaches();
    // Overrides are keyed by component type. "@leader" in an override means the object of the
    // scene, while "@fin" inside the prefab means the object of the same instance.
    LoadScene(R"({"objects": [
        {"id": "leader", "components": [{"type": "Swimmer"}]},
        {"id": "s1", "prefab": "School", "position": [10, 0, 0], "overrides": {"Swimmer": {"idleSpeed": 4, "leader": "@leader"}}},
        {"id": "s2", "prefab": "School"}]})");
    auto* s1 = runtime->FindById("s1");
    ASSERT_NE(s1, nullptr);
    // The instance takes the place of the prefab's root: the Swimmer written on "root" is found on
    // "s1", and the child gets the id "s1/fin".
    auto* swimmer = s1->GetComponent<Swimmer>();
    // Not overridden, so the prefab's 5 stays; an override replaces single settings, not the whole
    // component.
    EXPECT_EQ(swimmer->count, 5);
    EXPECT_EQ(swimmer->idleSpeed, 4.0f);
    EXPECT_EQ(swimmer->leader.Get(), runtime->FindById("leader")->GetComponent<Swimmer>());
    EXPECT_EQ(swimmer->buddy.Get(), runtime->FindById("s1/fin")) << "prefab references stay inside the instance";
    // The instance's (10, 0, 0) plus the child's local (0, 1, 0).
    EXPECT_EQ(runtime->FindById("s1/fin")->GetTransform().Position(), tf::Vec3(10, 1, 0));
    EXPECT_NE(runtime->FindById("s2/fin"), nullptr);
    EXPECT_EQ(runtime->FindById("s2")->GetComponent<Swimmer>()->idleSpeed, 1.5f);
    // The assets directory is shared by the whole process, so later tests need it put back before
    // this one is deleted.
    tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
    tf::ResetSceneCaches();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tftest
