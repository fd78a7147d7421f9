// Colliders, the character controller and rigid bodies on scene objects, stepped by the frame loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::Vec3;

/// Records "object<-other" for every trigger entry it receives.
class TriggerProbe : public tf::Component {
    TF_COMPONENT(TriggerProbe)
public:
    // One log serves every probe, so a test can check the order of entries across objects. Being
    // static it outlives a test, which is why SetUp clears it.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    bool deactivateOther = false;

protected:
    // Logs before deactivating, so the entry is kept even when the other object is switched off
    // from inside the callback.
    void OnTriggerEnter(tf::Collider& other) override {
        Log().push_back(GetSceneObject().Name() + "<-" + other.GetSceneObject().Name());
        if (deactivateOther) other.GetSceneObject().SetActive(false);
    }
};

/// Moves its character controller every physics step, as the shark does.
class Swimmer : public tf::Component {
    TF_COMPONENT(Swimmer)
public:
    Vec3 perStep{0, 0, 0.1f};
    unsigned flags = 0;

protected:
    // Needs a CharacterController on the same object, since the pointer is used unchecked. flags
    // holds the result of the latest step alone.
    void OnPhysicsStep() override { flags = GetComponent<tf::CharacterController>()->Move(perStep); }
};

class PhysicsComponents : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RegisterPhysicsComponents(tf::ComponentRegistry::Instance());
        TriggerProbe::Log().clear();
    }
    // An inactive object is switched off before the caller adds components, so its colliders are
    // attached while it is already inactive.
    tf::SceneObject& Object(const std::string& name, Vec3 position, bool active = true) {
        tf::SceneObject& o = runtime->CreateObject(name);
        o.GetTransform().SetPosition(position);
        if (!active) o.SetActive(false);
        return o;
    }
};

// The two shapes overlap from the start, but the mouth is inactive, so nothing may be reported
// until it is activated. Both objects carry a probe, so one contact yields two log entries, the
// trigger's own first.
TEST_F(PhysicsComponents, MouthActivatedInsideCreatureReportsToBothObjects) {
    tf::SceneObject& fish = Object("fish", {0, 0, 1});
    fish.AddComponent<tf::BoxCollider>();
    fish.AddComponent<TriggerProbe>();
    tf::SceneObject& mouth = Object("mouth", {0, 0, 1.2f}, false);
    mouth.AddComponent<tf::SphereCollider>()->SetTrigger(true);
    mouth.AddComponent<TriggerProbe>();

    Frames(3);
    EXPECT_TRUE(TriggerProbe::Log().empty());
    mouth.SetActive(true);  // the attack begins
    Frames(1);
    EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"mouth<-fish", "fish<-mouth"}));
    Frames(10);
    EXPECT_EQ(TriggerProbe::Log().size(), 2u) << "once per entry, not once per step";

    // A frame has to pass while the mouth is inactive so that the old overlap ends. Activating it
    // again then counts as a new entry and adds two more lines, making four.
    mouth.SetActive(false);
    Frames(1);
    mouth.SetActive(true);  // the next attack
    Frames(1);
    EXPECT_EQ(TriggerProbe::Log().size(), 4u);
}

// Two spheres approach the mouth from opposite sides at the same speed and are deactivated from
// inside its callback. This covers objects being switched off while trigger entries are still
// being handed out.
TEST_F(PhysicsComponents, CreaturesMovedByTransformEnterOnceEachAndMayBeDeactivated) {
    tf::SceneObject& mouth = Object("mouth", {0, 0, 0});
    mouth.AddComponent<tf::SphereCollider>()->SetTrigger(true);
    mouth.AddComponent<TriggerProbe>()->deactivateOther = true;  // a bite that kills
    tf::SceneObject& a = Object("a", {0, 0, -5});
    a.AddComponent<tf::SphereCollider>()->SetRadius(0.2f);
    tf::SceneObject& b = Object("b", {0, 0, 5});
    b.AddComponent<tf::SphereCollider>()->SetRadius(0.2f);
    // By the last pass a has been placed at -5 + 5.9 = 0.9 and b at -0.9, so both paths run
    // through the mouth's centre. The transforms keep moving after deactivation, yet no second
    // entry may appear.
    for (int i = 0; i < 60; ++i) {
        a.GetTransform().SetPosition({0, 0, -5 + 0.1f * float(i)});
        b.GetTransform().SetPosition({0, 0, 5 - 0.1f * float(i)});
        Frames(1);
    }
    EXPECT_EQ(TriggerProbe::Log(), (std::vector<std::string>{"mouth<-a", "mouth<-b"}));
    EXPECT_FALSE(a.ActiveSelf());
    EXPECT_FALSE(b.ActiveSelf());
}

TEST_F(PhysicsComponents, CharacterSwimsIntoWallAndStaysOut) {
    // The wall is 1 thick and centred on z = 3, so its near face lies at 2.5.
    Object("wall", {0, 0, 3}).AddComponent<tf::BoxCollider>()->SetSize({10, 10, 1});
    tf::SceneObject& shark = Object("shark", {0, 0, 0});
    auto* controller = shark.AddComponent<tf::CharacterController>();
    auto* swimmer = shark.AddComponent<Swimmer>();
    Frames(50);  // 5 m of swimming at 0.1 per step
    // The front of the controller, its centre plus its radius, may not pass the wall's face. The
    // lower bound on the next line shows that the shark really swam there and did not stop early.
    EXPECT_LE(shark.GetTransform().Position().z + controller->Radius(), 2.5f);
    EXPECT_GT(shark.GetTransform().Position().z, 1.5f);
    EXPECT_TRUE(swimmer->flags & tf::CollisionSides);

    // A spawn point: the transform is set and synchronised, and the next move starts there.
    shark.GetTransform().SetPosition({20, 0, 0});
    // Without a step in between, the raycast below would depend on the next frame; the sync moves
    // the collider to the new place at once.
    tf::Physics::SyncTransforms();
    tf::RaycastHit hit;
    ASSERT_TRUE(tf::Physics::Raycast({20, 0, -5}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, controller);
    Frames(1);
    EXPECT_NEAR(shark.GetTransform().Position().x, 20, 1e-4f);
    // One step of 0.1 from the new z of 0. A controller that kept its old position would end up
    // back near the wall.
    EXPECT_NEAR(shark.GetTransform().Position().z, 0.1f, 1e-4f);
}

TEST_F(PhysicsComponents, SphereCastFindsComponentsAndSkipsTriggersWhenAsked) {
    tf::SceneObject& zone = Object("zone", {0, 0, 3});
    zone.AddComponent<tf::BoxCollider>()->SetTrigger(true);
    tf::SceneObject& rock = Object("rock", {0, 0, 6});
    auto* rockCollider = rock.AddComponent<tf::SphereCollider>();
    rockCollider->SetLayer(5);

    tf::RaycastHit hit;
    ASSERT_TRUE(tf::Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, hit));
    // The trigger box stands in front of the rock, so it is the nearest hit as long as triggers
    // are not ignored.
    EXPECT_EQ(hit.transform, &zone.GetTransform());
    EXPECT_TRUE(hit.collider->IsTrigger());
    ASSERT_TRUE(tf::Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider, rockCollider);
    // The cast reports how far the sphere's centre travels: 6 to the rock's centre, less the
    // rock's radius 0.5 and the cast radius 0.2, gives 5.3.
    EXPECT_NEAR(hit.distance, 5.3f, 1e-3f);
    // The mask has every bit set except bit 5, the rock's layer, and the zone is skipped as a
    // trigger, so nothing is left to hit.
    EXPECT_FALSE(tf::Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, hit, ~(1u << 5), tf::QueryTriggers::Ignore));

    // Moved by its transform: queries see it after a sync, and a scaled object is a bigger shape.
    rock.GetTransform().SetPosition({0, 0, 10});
    rock.GetTransform().SetLocalScale(Vec3(2));
    tf::Physics::SyncTransforms();
    ASSERT_TRUE(tf::Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Ignore));
    // Scale 2 doubles the radius to 1, so the distance is 10 - 1 - 0.2 = 8.8.
    EXPECT_NEAR(hit.distance, 8.8f, 1e-3f);
    // Inactive objects are not in the world.
    rock.SetActive(false);
    EXPECT_FALSE(tf::Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Ignore));
}

TEST_F(PhysicsComponents, RigidBodyFallsOrFollowsItsTransform) {
    tf::SceneObject& ground = Object("ground", {0, 0, 0});
    // Four corners form a flat square at y = 0. The index order winds both triangles
    // counter-clockwise seen from above, so their normals point up towards the falling crate.
    ground.AddComponent<tf::MeshCollider>()->SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}, {10, 0, 10}}, {0, 1, 2, 2, 1, 3});
    tf::SceneObject& crate = Object("crate", {0, 3, 0});
    crate.AddComponent<tf::BoxCollider>();
    auto* body = crate.AddComponent<tf::RigidBody>();
    Frames(150);
    // At rest the crate's centre sits half its height above the ground, at 0.5. The tolerance
    // leaves room for contact settling.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);

    // Made kinematic before it is placed, so the 20 frames that follow would reveal any remaining
    // pull of gravity.
    body->SetKinematic(true);
    const tf::Quat turned = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    body->SetRotation(turned);
    body->SetPosition({0, 4, 0});
    Frames(20);
    EXPECT_NEAR(crate.GetTransform().Position().y, 4.0f, 1e-5f) << "kinematic bodies do not fall";
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_GT(std::abs(glm::dot(body->Rotation(), turned)), 1 - 1e-5f);
}

TEST_F(PhysicsComponents, SceneFileSettingsReachTheWorld) {
    LoadScene(R"({"objects": [
      {"id": "reef", "position": [0, 0, 4], "components": [{"type": "BoxCollider", "size": [6, 6, 2], "layer": 3}]},
      {"id": "shark", "components": [{"type": "CharacterController", "radius": 0.4, "height": 1.5, "skinWidth": 0.05},
                                     {"type": "RigidBody", "isKinematic": true}]},
      {"id": "bite", "position": [0, 0, 9], "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]},
      {"id": "hills", "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 3}]}
    ]})");
    tf::RaycastHit hit;
    ASSERT_TRUE(tf::Physics::Raycast({0, 0, 12}, {0, 0, -1}, 20, hit));
    // The ray runs from z = 12 towards smaller z and meets the trigger sphere around z = 9 before
    // the reef.
    EXPECT_EQ(hit.collider->GetSceneObject().Id(), "bite");
    ASSERT_TRUE(tf::Physics::Raycast({0, 0, 12}, {0, 0, -1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->GetSceneObject().Id(), "reef");
    // The reef is 2 deep around z = 4, so its far face is at 5 and the ray travels 12 - 5 = 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    EXPECT_EQ(hit.collider->Layer(), 3);
    // Layers serve as bit positions in query masks such as 1u << 5, where 40 has no bit, so
    // loading has to refuse it.
    EXPECT_THROW(LoadScene(R"({"objects": [{"id": "x", "components": [{"type": "BoxCollider", "layer": 40}]}]})"),
                 tf::SceneError);
}

}  // namespace
}  // namespace tftest
