// The order of lifecycle calls across loads, activation, destruction and quitting.

#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "platform/core/Runtime.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using Strings = std::vector<std::string>;

const Strings kFrame = {"PhysicsStep", "Update", "LateUpdate"};

std::string Obj(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(")" + extra + R"(, "components": [{"type": ")" + type + R"(", "tag": ")" + id +
           R"("}]})";
}

Strings Each(const Strings& tags, const Strings& hooks) {
    Strings out;
    for (const auto& h : hooks)
        for (const auto& t : tags) out.push_back(t + ":" + h);
    return out;
}

Strings Join(std::initializer_list<Strings> parts) {
    Strings out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class Lifecycle : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        RegisterProbes();
        Calls().clear();
    }
    tf::SceneObject& Find(const std::string& id) { return *runtime->FindById(id); }
};

struct Case {
    const char* name;
    std::function<void(Lifecycle&)> run;
    Strings expected;
};

TEST_F(Lifecycle, OrderTable) {
    const std::string abc = "{\"objects\": [" + Obj("a", "Probe") + "," + Obj("b", "EarlyProbe") + "," + Obj("c", "Probe") + "]}";
    const std::vector<Case> cases = {
        {"scene load: execution order, then authoring order; one frame",
         [&](Lifecycle& t) {
             t.LoadScene(abc);
             t.Frames(1);
         },
         Join({Each({"b"}, {"Create", "Enable"}), Each({"a"}, {"Create", "Enable"}), Each({"c"}, {"Create", "Enable"}),
               Each({"b", "a", "c"}, {"Start"}), Each({"b", "a", "c"}, kFrame)})},
        {"an object authored inactive wakes on activation and starts in the next frame",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("a", "Probe", ", \"active\": false") + "]}");
             t.Frames(1);
             Calls().push_back("--");
             t.Find("a").SetActive(true);
             t.Frames(1);
         },
         Join({{"--"}, Each({"a"}, {"Create", "Enable", "Start"}), Each({"a"}, kFrame)})},
        {"deactivation disables; reactivation enables without a second create or start",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("a", "Probe") + "]}");
             t.Frames(1);
             Calls().clear();
             t.Find("a").SetActive(false);
             t.Frames(1);
             t.Find("a").SetActive(true);
             t.Frames(1);
         },
         Join({{"a:Disable", "a:Enable"}, Each({"a"}, kFrame)})},
        {"a parent's deactivation reaches its children",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("p", "Probe") + "," + Obj("c", "Probe", ", \"parent\": \"p\"") + "]}");
             t.Frames(1);
             Calls().clear();
             t.Find("p").SetActive(false);
             t.Frames(1);
         },
         {"p:Disable", "c:Disable"}},
        {"destroy waits for the end of the frame and takes the children",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("p", "Probe") + "," + Obj("c", "Probe", ", \"parent\": \"p\"") + "]}");
             t.Frames(1);
             Calls().clear();
             tf::Destroy(&t.Find("p"));
             t.Frames(1);
             Calls().push_back(t.runtime->FindById("c") ? "c alive" : "c gone");
         },
         Join({Each({"p", "c"}, kFrame), {"p:Disable", "c:Disable", "p:Destroy", "c:Destroy", "c gone"}})},
        {"a scene load destroys the old scene but not what is kept across scenes",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("k", "Probe", ", \"keepAcrossScenes\": true") + "," + Obj("a", "Probe") + "]}");
             t.Frames(1);
             Calls().clear();
             t.LoadScene("{\"objects\": [" + Obj("n", "Probe") + "]}", "Next");
             t.Frames(1);
         },
         Join({{"a:Disable", "a:Destroy", "n:Create", "n:Enable", "n:Start"}, Each({"k", "n"}, kFrame)})},
        {"quitting: OnQuit for all, then disable and destroy",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("a", "Probe") + "," + Obj("b", "Probe", ", \"active\": false") + "]}");
             t.Frames(1);
             Calls().clear();
             t.runtime->Shutdown();
         },
         {"a:Quit", "a:Disable", "a:Destroy"}},
        {"AddComponent on an active object creates and enables at once",
         [&](Lifecycle& t) {
             auto& o = tf::CreateObject("made");
             o.AddComponent<Probe>()->tag = "m";  // the tag is set after the first two calls
             Calls().push_back("--");
             t.Frames(1);
         },
         Join({{"probe:Create", "probe:Enable", "--", "m:Start"}, Each({"m"}, kFrame)})},
        {"a disabled component gets no frame calls and no start",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [{\"id\": \"a\", \"components\": [{\"type\": \"Probe\", \"tag\": \"a\", \"enabled\": false}]}]}");
             t.Frames(1);
             Calls().push_back("--");
             t.Find("a").GetComponent<Probe>()->SetEnabled(true);
             t.Frames(1);
         },
         Join({{"a:Create", "--", "a:Enable", "a:Start"}, Each({"a"}, kFrame)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.run(*this);
        EXPECT_EQ(Calls(), c.expected);
    }
}

// A component enabled in the middle of the update pass starts and updates from the next frame.
class Enabler : public tf::Component {
    TF_COMPONENT(Enabler)
public:
    tf::Component* target = nullptr;

protected:
    void OnUpdate() override {
        if (target && !target->Enabled()) target->SetEnabled(true);
    }
};

TEST_F(Lifecycle, EnabledDuringUpdateStartsNextFrame) {
    auto& o = tf::CreateObject("o");
    auto* enabler = o.AddComponent<Enabler>();
    auto* probe = o.AddComponent<Probe>();
    probe->SetEnabled(false);
    enabler->target = probe;
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Calls(), (Strings{"probe:Enable"}));
    Frames(1);
    EXPECT_EQ(Calls(), (Strings{"probe:Enable", "probe:Start", "probe:PhysicsStep", "probe:Update", "probe:LateUpdate"}));
}

TEST_F(Lifecycle, RefsReadNullOnceTheTargetIsDestroyed) {
    auto& o = tf::CreateObject("o");
    tf::Ref<Probe> ref(o.AddComponent<Probe>());
    tf::Ref<tf::SceneObject> objectRef(&o);
    tf::Destroy(&o);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
}

TEST_F(Lifecycle, FindFirstSeesOnlyEnabledComponentsOnActiveObjects) {
    LoadScene(R"({"objects": [
        {"id": "off", "active": false, "components": [{"type": "Probe", "tag": "off"}]},
        {"id": "disabled", "components": [{"type": "Probe", "tag": "disabled", "enabled": false}]},
        {"id": "on", "components": [{"type": "EarlyProbe", "tag": "on"}]}]})");
    Probe* found = tf::FindFirst<Probe>();  // EarlyProbe is a Probe
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->tag, "on");
}

TEST_F(Lifecycle, ComponentsFoundInChildrenWithAndWithoutInactive) {
    LoadScene(R"({"objects": [
        {"id": "root"},
        {"id": "hidden", "parent": "root", "active": false, "components": [{"type": "Probe", "tag": "hidden"}]},
        {"id": "shown", "parent": "root", "components": [{"type": "Probe", "tag": "shown"}]}]})");
    auto& root = *runtime->FindById("root");
    EXPECT_EQ(root.GetComponentInChildren<Probe>()->tag, "shown");
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true)->tag, "hidden");
    EXPECT_EQ(root.GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
}

TEST_F(Lifecycle, CloneCopiesTheTreeAndRemapsInnerReferences) {
    LoadScene(R"({"objects": [
        {"id": "holder", "position": [1, 2, 3], "components": [{"type": "Probe", "tag": "h"}]},
        {"id": "child", "parent": "holder", "position": [0, 1, 0], "components": [{"type": "Probe", "tag": "c"}]},
        {"id": "parent", "position": [10, 0, 0]}]})");
    auto& holder = *runtime->FindById("holder");
    auto& copy = tf::Clone(holder);
    EXPECT_NE(copy.Id(), holder.Id());
    EXPECT_EQ(copy.GetTransform().Position(), tf::Vec3(1, 2, 3));
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    EXPECT_EQ(copy.GetTransform().GetChild(0)->GetSceneObject().GetComponent<Probe>()->tag, "c");
    auto& under = tf::Clone(holder, &runtime->FindById("parent")->GetTransform());
    EXPECT_EQ(under.GetTransform().LocalPosition(), tf::Vec3(1, 2, 3)) << "under a parent the local placement is kept";
    EXPECT_EQ(under.GetTransform().Position(), tf::Vec3(11, 2, 3));
}

TEST_F(Lifecycle, ReparentingUpdatesActivation) {
    LoadScene(R"({"objects": [{"id": "off", "active": false}, {"id": "a", "components": [{"type": "Probe", "tag": "a"}]}]})");
    auto& a = *runtime->FindById("a");
    Calls().clear();
    a.GetTransform().SetParent(&runtime->FindById("off")->GetTransform());
    EXPECT_FALSE(a.ActiveInHierarchy());
    a.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(a.ActiveInHierarchy());
    EXPECT_EQ(Calls(), (Strings{"a:Disable", "a:Enable"}));
}

}  // namespace
}  // namespace tftest
