// The order of lifecycle calls across loads, activation, destruction and quitting.

#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using Strings = std::vector<std::string>;

// What an enabled, started component logs in one frame, in this order. It counts on exactly one
// physics step per frame.
const Strings kFrame = {"PhysicsStep", "Update", "LateUpdate"};

// The id doubles as the probe's tag, so log entries read "a:Create". `extra` is pasted in raw
// after the id and must bring its own leading comma: ", \"active\": false" gives {"id": "a",
// "active": false, "components": ...}.
std::string Obj(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(")" + extra + R"(, "components": [{"type": ")" + type + R"(", "tag": ")" + id +
           R"("}]})";
}

// Hooks form the outer loop: tags b, a with hooks Start, Update give b:Start, a:Start, b:Update,
// a:Update. To keep one object's calls together, pass a single tag and join the results.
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

// The members are public because the table lambdas sit inside a class derived from this one and
// reach them through a Lifecycle&, which protected access would not allow.
class Lifecycle : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        RegisterProbes();
        // The call log is shared by the probes and the tests, so entries from an earlier test or
        // table row have to go before the next one starts.
        Calls().clear();
    }
    // The id must exist, as the result is dereferenced unchecked. Inactive objects are found too,
    // which the activation rows rely on.
    tf::SceneObject& Find(const std::string& id) { return *runtime->FindById(id); }
};

struct Case {
    const char* name;
    std::function<void(Lifecycle&)> run;
    Strings expected;
};

TEST_F(Lifecycle, OrderTable) {
    // The EarlyProbe is authored between the two plain ones, so its coming first can only be due
    // to execution order, while a before c shows authoring order.
    const std::string abc = "{\"objects\": [" + Obj("a", "Probe") + "," + Obj("b", "EarlyProbe") + "," + Obj("c", "Probe") + "]}";
    const std::vector<Case> cases = {
        {"scene load: execution order, then authoring order; one frame",
         [&](Lifecycle& t) {
             // Create and Enable run object by object (b:Create, b:Enable, a:Create and so on),
             // whereas Start and the frame calls run hook by hook across the objects (b:Start,
             // a:Start, c:Start).
             t.LoadScene(abc);
             t.Frames(1);
         },
         Join({Each({"b"}, {"Create", "Enable"}), Each({"a"}, {"Create", "Enable"}), Each({"c"}, {"Create", "Enable"}),
               Each({"b", "a", "c"}, {"Start"}), Each({"b", "a", "c"}, kFrame)})},
        {"an object authored inactive wakes on activation and starts in the next frame",
         [&](Lifecycle& t) {
             t.LoadScene("{\"objects\": [" + Obj("a", "Probe", ", \"active\": false") + "]}");
             t.Frames(1);
             // The expected list begins with this mark, which proves that neither the load nor a
             // whole frame called anything on the inactive object.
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
             // This frame runs while the object is inactive and must add nothing between a:Disable
             // and a:Enable.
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
             // Both objects still get their full frame before anything is torn down. After that
             // the two are disabled first and then destroyed, the parent ahead of the child in
             // both passes.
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
             // The old scene's a is disabled and destroyed before n is created. The kept k logs
             // nothing during the load and goes ahead of n in the following frame.
             t.LoadScene("{\"objects\": [" + Obj("n", "Probe") + "]}", "Next");
             t.Frames(1);
         },
         Join({{"a:Disable", "a:Destroy", "n:Create", "n:Enable", "n:Start"}, Each({"k", "n"}, kFrame)})},
        {"quitting: OnQuit for all, then disable and destroy",
         [&](Lifecycle& t) {
             // The inactive b never got its Create, so it gets no Quit, Disable or Destroy either.
             t.LoadScene("{\"objects\": [" + Obj("a", "Probe") + "," + Obj("b", "Probe", ", \"active\": false") + "]}");
             t.Frames(1);
             Calls().clear();
             t.runtime->Shutdown();
         },
         {"a:Quit", "a:Disable", "a:Destroy"}},
        {"AddComponent on an active object creates and enables at once",
         [&](Lifecycle& t) {
             auto& o = tf::CreateObject("made");
             // The object is already active, so Create and Enable run inside AddComponent and are
             // logged under the probe's initial tag, "probe". Start waits for the next frame and
             // is logged under "m".
             o.AddComponent<Probe>()->tag = "m";  // the tag is set after the first two calls
             Calls().push_back("--");
             t.Frames(1);
         },
         Join({{"probe:Create", "probe:Enable", "--", "m:Start"}, Each({"m"}, kFrame)})},
        {"a disabled component gets no frame calls and no start",
         [&](Lifecycle& t) {
             // Create follows the activity of the object and Enable the component's own flag, so a
             // disabled component on an active object is created but neither enabled nor started.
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
        // The test framework has already called SetUp once, so each row tears that down before
        // setting up afresh; the framework's own TearDown at the end then matches the last SetUp.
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
    // Borrowed, not owned: the target has to live as long as this component gets updates.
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
    // The probe was enabled when added but no frame has run, so it is switched off with its Start
    // still to come.
    probe->SetEnabled(false);
    enabler->target = probe;
    Calls().clear();
    Frames(1);
    // Enabling takes effect at once, but the probe gets neither Start nor the LateUpdate of the
    // frame already under way.
    EXPECT_EQ(Calls(), (Strings{"probe:Enable"}));
    Frames(1);
    // The log was not cleared in between, so the first frame's Enable is still at its head.
    EXPECT_EQ(Calls(), (Strings{"probe:Enable", "probe:Start", "probe:PhysicsStep", "probe:Update", "probe:LateUpdate"}));
}

TEST_F(Lifecycle, RefsReadNullOnceTheTargetIsDestroyed) {
    auto& o = tf::CreateObject("o");
    // The refs do not keep their targets alive; they turn false when the target goes, where a raw
    // pointer would dangle.
    tf::Ref<Probe> ref(o.AddComponent<Probe>());
    tf::Ref<tf::SceneObject> objectRef(&o);
    tf::Destroy(&o);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
}

TEST_F(Lifecycle, FindFirstSeesOnlyEnabledComponentsOnActiveObjects) {
    // The two unsuitable probes are authored first, so a search that ignored activity or the
    // enabled flag would return "off" or "disabled".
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
    // "hidden" is authored ahead of "shown", so once inactive objects count it becomes the first
    // match.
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
    // An ASSERT, because the next line goes through child 0 without a check.
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    EXPECT_EQ(copy.GetTransform().GetChild(0)->GetSceneObject().GetComponent<Probe>()->tag, "c");
    // The same local placement under a parent at (10, 0, 0) gives the world position (11, 2, 3).
    auto& under = tf::Clone(holder, &runtime->FindById("parent")->GetTransform());
    EXPECT_EQ(under.GetTransform().LocalPosition(), tf::Vec3(1, 2, 3)) << "under a parent the local placement is kept";
    EXPECT_EQ(under.GetTransform().Position(), tf::Vec3(11, 2, 3));
}

TEST_F(Lifecycle, ReparentingUpdatesActivation) {
    LoadScene(R"({"objects": [{"id": "off", "active": false}, {"id": "a", "components": [{"type": "Probe", "tag": "a"}]}]})");
    auto& a = *runtime->FindById("a");
    Calls().clear();
    // Activity is worked out again inside SetParent, with no frame run. The object's own flag
    // stays on throughout, which is why moving it back to the root enables it again.
    a.GetTransform().SetParent(&runtime->FindById("off")->GetTransform());
    EXPECT_FALSE(a.ActiveInHierarchy());
    a.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(a.ActiveInHierarchy());
    EXPECT_EQ(Calls(), (Strings{"a:Disable", "a:Enable"}));
}

// Hooks that change the world while the runtime walks it. Each row is a probe that read freed
// memory under AddressSanitizer before deferred work held checked references.
class Scripted : public tf::Component {
    TF_COMPONENT(Scripted)
public:
    // AddComponent on an active object runs Create and Enable before a caller can set the tag, so
    // those two calls are logged as "s".
    std::string tag = "s";
    std::function<void(Scripted&)> onDisable, onDestroy;

protected:
    void OnCreate() override { Calls().push_back(tag + ":Create"); }
    void OnEnable() override { Calls().push_back(tag + ":Enable"); }
    void OnDisable() override {
        // The entry is logged before the callback runs, so whatever the callback sets off appears
        // after it in the log. OnDestroy does the same.
        Calls().push_back(tag + ":Disable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Calls().push_back(tag + ":Destroy");
        if (onDestroy) onDestroy(*this);
    }
};

struct LifetimeCase {
    const char* name;
    std::function<void(Lifecycle&)> run;
    Strings expected;
    const char* warning = "";  ///< a warning that must be logged once
};

TEST_F(Lifecycle, ChangesMadeByHooksDuringWalksAreSafe) {
    // An object named `tag` with a Scripted of that tag; lifecycle calls made while building are dropped.
    auto make = [](const std::string& tag, tf::SceneObject* parent = nullptr) -> Scripted& {
        auto& o = tf::CreateObject(tag, parent ? &parent->GetTransform() : nullptr);
        auto* s = o.AddComponent<Scripted>();
        s->tag = tag;
        // This empties the whole log, not just the entries of the new object, so a row has to make
        // its objects before it does what it tests.
        Calls().clear();
        return *s;
    };
    auto exists = [](const std::string& name) {
        for (auto* o : tf::Runtime::Current().AllObjects()) if (o->Name() == name) return true;
        return false;
    };
    const std::vector<LifetimeCase> cases = {
        {"OnDestroy destroys the child of another object of the same batch",
         [&](Lifecycle& t) {
             auto& b = make("b");
             auto& bc = make("bc", &b.GetSceneObject());
             // bc is claimed twice, by this hook and as a child of b, which is in the same batch.
             // It must still be disabled and destroyed once.
             make("a").onDestroy = [&bc](Scripted&) { tf::Destroy(&bc.GetSceneObject()); };
             tf::Destroy(t.runtime->AllObjects().back());  // a
             tf::Destroy(&b.GetSceneObject());
             t.Frames(1);
             Calls().push_back(exists("bc") ? "bc alive" : "bc gone");
         },
         {"a:Disable", "a:Destroy", "b:Disable", "bc:Disable", "b:Destroy", "bc:Destroy", "bc gone"}},
        {"OnDestroy destroys another root, deferred and at once, while the scene unloads",
         [&](Lifecycle& t) {
             t.LoadScene(R"({"objects": []})");
             auto& b = make("b");
             auto& c = make("c");
             make("a").onDestroy = [&](Scripted&) {
                 // The deferred destroy leaves c for later while DestroyNow takes b down inside
                 // a's hook. The unload would have reached both as well, so the expected list
                 // checks that each goes just once.
                 tf::Destroy(&c.GetSceneObject());
                 tf::DestroyNow(&b.GetSceneObject());
             };
             // The roots b, c, a become a, b, c. With a unloaded first, its hook runs while b and
             // c are still waiting in the list being walked.
             std::rotate(t.runtime->ActiveScene().roots.begin(), t.runtime->ActiveScene().roots.end() - 1,
                         t.runtime->ActiveScene().roots.end());  // a first
             t.LoadScene(R"({"objects": []})", "Next");
             t.Frames(1);
         },
         {"a:Disable", "a:Destroy", "b:Disable", "b:Destroy", "c:Disable", "c:Destroy"}},
        {"an object made by an OnDestroy while the scene unloads goes with the scene",
         [&](Lifecycle& t) {
             t.LoadScene(R"({"objects": []})");
             // The tag is set after AddComponent returns, so one component is logged as "s" when
             // created and enabled and as "late" when disabled and destroyed.
             make("a").onDestroy = [](Scripted&) { tf::CreateObject("late").AddComponent<Scripted>()->tag = "late"; };
             t.LoadScene(R"({"objects": []})", "Next");
             // Looked up straight after the load, with no frame in between: the late object has to
             // go during the unload itself.
             Calls().push_back(exists("late") ? "late alive" : "late gone");
         },
         {"a:Disable", "a:Destroy", "s:Create", "s:Enable", "late:Disable", "late:Destroy", "late gone"}},
        {"a delayed call that OnDestroy schedules on its own component is refused",
         [&](Lifecycle& t) {
             // A delay of 0 would be due almost at once, so the three frames below would show the
             // call if it had been accepted.
             make("a").onDestroy = [](Scripted& self) { self.CallAfter(0, [] { Calls().push_back("call ran"); }); };
             tf::Destroy(t.runtime->AllObjects().back());
             t.Frames(3);
         },
         {"a:Disable", "a:Destroy"},
         "not scheduled because the component is being destroyed"},
        {"a delayed call whose component was destroyed meanwhile does not run",
         [&](Lifecycle& t) {
             auto& a = make("a");
             a.CallAfter(0.01f, [] { Calls().push_back("call ran"); });
             // This destroys the component, not its object. The pending call belongs to the
             // component and must lapse with it.
             tf::DestroyNow(&a);
             t.Frames(3);
         },
         {"a:Disable", "a:Destroy"}},
        {"an OnDisable adds a component to its own object on deactivation (it wakes with the object)",
         [&](Lifecycle& t) {
             auto& a = make("a");
             a.onDisable = [](Scripted& self) {
                 // The object is already inactive here, so the new probe is not created until
                 // reactivation. By then its tag is set, hence "added:Create" and not
                 // "probe:Create". The check keeps a second run of the hook from adding another.
                 if (!self.GetComponent<Probe>()) self.GetSceneObject().AddComponent<Probe>()->tag = "added";
             };
             a.GetSceneObject().SetActive(false);
             a.GetSceneObject().SetActive(true);
             // The three are the Scripted, the added Probe and the one the object has from the
             // start.
             Calls().push_back(t.runtime->AllObjects().back()->Components().size() == 3 ? "3 components" : "?");
         },
         {"a:Disable", "a:Enable", "added:Create", "added:Enable", "3 components"}},
        {"an OnDisable adds a component while its object is destroyed: it stays inert",
         [&](Lifecycle& t) {
             // The object will not wake again, so the added probe logs nothing at all; the warning
             // is the only trace of it.
             make("a").onDisable = [](Scripted& self) { self.GetSceneObject().AddComponent<Probe>()->tag = "added"; };
             tf::DestroyNow(t.runtime->AllObjects().back());
         },
         {"a:Disable", "a:Destroy"},
         "added while its object is being destroyed stays inert"},
        {"an OnDisable destroys a sibling component at once during deactivation",
         [&](Lifecycle&) {
             auto& a = make("a");
             auto* b = a.GetSceneObject().AddComponent<Scripted>();
             b->tag = "b";
             Calls().clear();
             // b goes while the deactivation walk has yet to reach it. The walk must then pass
             // over it, so b:Disable appears once, from the destroy.
             a.onDisable = [b](Scripted&) { tf::DestroyNow(b); };
             a.GetSceneObject().SetActive(false);
         },
         {"a:Disable", "b:Disable", "b:Destroy"}},
        {"an OnDisable moves a child out of the tree being deactivated: the child stays active",
         [&](Lifecycle&) {
             auto& p = make("p");
             auto& c = make("c", &p.GetSceneObject());
             // The child leaves before the walk gets to it, so no c:Disable is logged.
             p.onDisable = [&c](Scripted&) { c.GetTransform().SetParent(nullptr); };
             p.GetSceneObject().SetActive(false);
             Calls().push_back(c.GetSceneObject().ActiveInHierarchy() ? "c active" : "c inactive");
         },
         {"p:Disable", "c active"}},
        {"an OnDestroy moves a child out of its dying tree: refused, the child goes too",
         [&](Lifecycle&) {
             auto& p = make("p");
             auto& c = make("c", &p.GetSceneObject());
             // Unlike the deactivation row above, the child cannot escape: both objects are
             // already disabled when p's OnDestroy runs, and the move is refused with a warning.
             p.onDestroy = [&c](Scripted&) { c.GetTransform().SetParent(nullptr); };
             tf::DestroyNow(&p.GetSceneObject());
             Calls().push_back(exists("c") ? "c alive" : "c gone");
         },
         {"p:Disable", "c:Disable", "p:Destroy", "c:Destroy", "c gone"},
         "cannot re-parent into or out of an object that is being destroyed"},
        {"an OnDestroy makes a child under its dying object: it is made at the root",
         [&](Lifecycle& t) {
             // Only the parent is refused, not the object: it is made at the root and outlives the
             // dying tree.
             make("p").onDestroy = [](Scripted& self) { tf::CreateObject("orphan", &self.GetTransform()); };
             tf::DestroyNow(t.runtime->AllObjects().back());
             Calls().push_back(exists("orphan") ? "orphan alive" : "orphan gone");
         },
         {"p:Disable", "p:Destroy", "orphan alive"},
         "is being destroyed; \"orphan\" is made at the root instead"},
        {"a child's OnDestroy destroys its parent at once: the parent goes after the child",
         [&](Lifecycle& t) {
             auto& p = make("p");
             // The parent is destroyed from inside its child's own destruction. The child has to
             // finish first and must not be destroyed again as part of the parent's tree.
             make("c", &p.GetSceneObject()).onDestroy = [&p](Scripted&) { tf::DestroyNow(&p.GetSceneObject()); };
             tf::Destroy(t.runtime->AllObjects().back());  // c
             t.Frames(1);
             Calls().push_back(exists("p") ? "p alive" : "p gone");
         },
         {"c:Disable", "c:Destroy", "p:Disable", "p:Destroy", "p gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Made after SetUp, so messages logged while setting up do not count towards the row's
        // warning.
        tf::LogCapture log;
        c.run(*this);
        EXPECT_EQ(Calls(), c.expected);
        // Rows that name no warning skip this check, so an unexpected warning does not fail them.
        if (*c.warning) {
            EXPECT_EQ(log.Count(tf::LogLevel::Warning, c.warning), 1);
        }
        // Comes after the comparison because shutting down disables and destroys what is left,
        // which adds to the call log.
        runtime->Shutdown();  // the rest must go cleanly too
    }
}

TEST_F(Lifecycle, CloneReferencesPointIntoTheCopy) {
    // The Linker comes before both the probe beside it and the child it refers to, so copying in
    // order meets references whose targets have no copy yet.
    LoadScene(R"({"objects": [
        {"id": "outside"},
        {"id": "holder", "components": [
            {"type": "Linker", "child": "@child.Probe", "sibling": "@holder.Probe", "other": "@outside"},
            {"type": "Probe", "tag": "h"}]},
        {"id": "child", "parent": "holder", "components": [{"type": "Probe", "tag": "c"}]}]})");
    auto& copy = tf::Clone(*runtime->FindById("holder"));
    auto* linker = copy.GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->child.Get(), copy.GetTransform().GetChild(0)->GetSceneObject().GetComponent<Probe>()) << "a later object";
    EXPECT_EQ(linker->sibling.Get(), copy.GetComponent<Probe>()) << "a later component of the same object";
    EXPECT_EQ(linker->other.Get(), runtime->FindById("outside")) << "outside the tree: the original";
}

TEST_F(Lifecycle, DeepHierarchiesNeedNoRecursion) {
    // Deep enough to overflow the stack of any recursive walk.
    constexpr int kDepth = 60000;
    auto& root = tf::CreateObject("root");
    tf::SceneObject* leaf = &root;
    for (int i = 0; i < kDepth; ++i) {
        leaf = &tf::CreateObject("n", &leaf->GetTransform());
        // Each link adds 0.001 to x, so with the root at 1 the leaf ends near 1 + 60000 * 0.001 =
        // 61. The wide tolerance of 0.05 allows for rounding that builds up over so many float
        // additions.
        leaf->GetTransform().SetLocalPosition({0.001f, 0, 0});
    }
    leaf->AddComponent<Probe>()->tag = "leaf";
    root.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_NEAR(leaf->GetTransform().Position().x, 1 + kDepth * 0.001f, 0.05f);
    EXPECT_EQ(root.GetComponentInChildren<Probe>()->tag, "leaf");
    // The leaf carries the only probe, so two entries show that a change at the root went all the
    // way down and back up, each once.
    Calls().clear();
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(Calls(), (Strings{"leaf:Disable", "leaf:Enable"}));
    // "root" gives 4 characters and each of the 60000 links adds 2, for a separator and "n":
    // 120004 in all.
    EXPECT_EQ(leaf->Path().size(), 4 + 2 * static_cast<size_t>(kDepth));
    auto& copy = tf::Clone(root);
    EXPECT_EQ(copy.GetComponentsInChildren<Probe>().size(), 1u);
    Calls().clear();
    tf::DestroyNow(&root);
    EXPECT_EQ(Calls(), (Strings{"leaf:Disable", "leaf:Destroy"}));
    // The copy has its own root and 60000 links, 60001 objects, and nothing of the original may
    // remain beside it.
    EXPECT_EQ(runtime->AllObjects().size(), static_cast<size_t>(kDepth) + 1) << "the copy stays";

    // The same through a scene file, children after their parents as authored.
    std::string text = R"({"objects": [{"id": "o0"})";
    // Each object names the one before it as parent: i = 1 gives "o1" under "o0". With every link
    // one unit up, o9999 ends at y = 9999.
    for (int i = 1; i < 10000; ++i)
        text += R"(, {"id": "o)" + std::to_string(i) + R"(", "parent": "o)" + std::to_string(i - 1) + R"(", "position": [0, 1, 0]})";
    LoadScene(text + "]}");
    EXPECT_NEAR(runtime->FindById("o9999")->GetTransform().Position().y, 9999, 0.5);
    // The flag changes on the topmost object alone, and the last of the 10000 must see it through
    // its whole chain of parents.
    runtime->FindById("o0")->SetActive(false);
    EXPECT_FALSE(runtime->FindById("o9999")->ActiveInHierarchy());
}

}  // namespace
}  // namespace tftest
