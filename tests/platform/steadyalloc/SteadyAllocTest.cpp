// Steady play allocates nothing: routines started, nested, stopped and started again, and an object
// with a trigger switched on and off (a bite) reuse what their first round made. The collider a
// disabled object keeps must still behave as a new one: a new entry on each switch-on, and a shape
// changed while it was off.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"
#include "support/AllocationCount.h"


namespace tftest {
namespace {

using tf::Vec3;

/// Attacks as the shark does: switches the mouth on, waits some frames (in a child routine), switches it off.
class Biter : public tf::Component {
    TF_COMPONENT(Biter)
public:
    tf::SceneObject* mouth = nullptr;
    int bites = 0;

    tf::Routine Hold(int frames) {
        for (int i = 0; i < frames; ++i) co_await tf::NextFrame{};
    }
    tf::Routine Bite() {
        mouth->SetActive(true);
        co_await Hold(3);
        co_await tf::WaitSeconds{0.02f};
        mouth->SetActive(false);
        ++bites;
    }
    tf::Routine Idle() {
        for (;;) co_await tf::NextFrame{};
    }
};

class Counter : public tf::Component {
    TF_COMPONENT(Counter)
public:
    int entries = 0;

protected:
    void OnTriggerEnter(tf::Collider&) override { ++entries; }
};

class SteadyAlloc : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RegisterPhysicsComponents(tf::ComponentRegistry::Instance());
    }
    tf::SceneObject& Object(const std::string& name, Vec3 position) {
        tf::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
    // One round: a bite to its end, and a routine of the mouth's owner stopped by a deactivation.
    void Round(Biter& biter, tf::SceneObject& holder) {
        biter.StartRoutine(biter.Bite());
        holder.GetComponent<Biter>()->StartRoutine(holder.GetComponent<Biter>()->Idle());
        holder.SetActive(false);
        holder.SetActive(true);
        Frames(6);
    }
};

TEST_F(SteadyAlloc, BitesAndRoutinesAllocateNothingOnceWarm) {
    tf::SceneObject& fish = Object("fish", {0, 0, 1});
    fish.AddComponent<tf::BoxCollider>();
    Counter& fishSide = *fish.AddComponent<Counter>();
    tf::SceneObject& mouth = Object("mouth", {0, 0, 1.2f});
    mouth.AddComponent<tf::SphereCollider>()->SetTrigger(true);
    mouth.SetActive(false);
    Biter& biter = *Object("shark", {0, 0, 0}).AddComponent<Biter>();
    biter.mouth = &mouth;
    tf::SceneObject& holder = Object("holder", {50, 0, 0});
    holder.AddComponent<Biter>();
    Frames(2);

    for (int i = 0; i < 3; ++i) Round(biter, holder);  // the first rounds make what the others reuse
    const long before = tfcount::Allocations();
    for (int i = 0; i < 20; ++i) Round(biter, holder);
    EXPECT_EQ(tfcount::Allocations(), before);
    EXPECT_EQ(biter.bites, 23);
    EXPECT_EQ(fishSide.entries, 23) << "every switch-on of the mouth is a new entry";
    EXPECT_EQ(runtime->Routines().LiveCount(), 0u) << "every routine ended or was stopped with its owner";
}

TEST_F(SteadyAlloc, ADisabledColliderTakesUpChangesWhenEnabledAgain) {
    tf::SceneObject& wall = Object("wall", {0, 0, 10});
    auto* box = wall.AddComponent<tf::BoxCollider>();
    Frames(1);
    tf::RaycastHit hit;
    ASSERT_TRUE(tf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    struct Case {
        const char* what;
        void (*change)(tf::SceneObject&, tf::BoxCollider&);
        float distance;  // where the ray from the origin meets the wall then; < 0: it passes
    };
    const Case cases[] = {
        {"nothing", [](tf::SceneObject&, tf::BoxCollider&) {}, 9.5f},
        {"size", [](tf::SceneObject&, tf::BoxCollider& b) { b.SetSize({4, 4, 4}); }, 8.0f},
        {"moved", [](tf::SceneObject& o, tf::BoxCollider&) { o.GetTransform().SetPosition({0, 0, 5}); }, 3.0f},
        {"scaled", [](tf::SceneObject& o, tf::BoxCollider&) { o.GetTransform().SetLocalScale(Vec3(0.5f)); }, 4.0f},
        {"layer", [](tf::SceneObject&, tf::BoxCollider& b) { b.SetLayer(3); }, -1},
    };
    for (const Case& c : cases) {
        wall.SetActive(false);
        EXPECT_FALSE(box->Id()) << c.what;
        EXPECT_FALSE(tf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit)) << c.what << ": a disabled collider is out of the world";
        c.change(wall, *box);
        wall.SetActive(true);
        EXPECT_TRUE(box->Id()) << c.what;
        const bool met = tf::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20, hit, ~(1u << 3));
        if (c.distance < 0) {
            EXPECT_FALSE(met) << c.what;
        } else {
            ASSERT_TRUE(met) << c.what;
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        }
    }
    wall.SetActive(false);
    runtime->Destroy(wall);
    Frames(1);
    EXPECT_EQ(tf::Physics::World().ColliderCount(), 0) << "a collider destroyed while disabled leaves nothing behind";
}

}  // namespace
}  // namespace tftest
