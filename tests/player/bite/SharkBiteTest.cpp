// The bite trigger, the animation parameters and the level heading point.

#include <gtest/gtest.h>

#include "hunt/IDamageable.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerCenterPoint.h"
#include "player/SharkAnimHandler.h"
#include "player/SharkMouth.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

/// Counts bites; dies at the first like the game's creatures, ignoring later ones.
class Target : public tf::Component, public IDamageable {
    TF_COMPONENT(Target)
public:
    // Goes up on every call, also after death, so the tests see how many bites were sent and not
    // just whether one landed.
    int calls = 0;
    bool dead = false;
    bool isDamaged() const override { return dead; }
    void SetisDamaged(bool d) override { dead = d; }
    void DealDamage() override {
        ++calls;
        dead = true;
    }
};

// Sets up physics and a switched-off mouth at the origin, a trigger sphere with SharkMouth. The
// bite tests place creatures, activate the mouth to begin an attack, run frames so that contacts
// are found, and read Target's count. The last two tests leave the mouth alone and use only the
// runtime.
class Bite : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        runtime->AddSubsystem(std::make_unique<tf::PhysicsSubsystem>());
        tf::SceneObject& m = tf::CreateObject("mouth");
        // Comes before the components are added, so that neither the trigger nor SharkMouth is
        // active at any time before a test asks for it.
        m.SetActive(false);  // only active during an attack
        m.AddComponent<tf::SphereCollider>()->SetTrigger(true);
        m.AddComponent<SharkMouth>();
        mouth = &m;
    }
    // The collider and the Target sit on the same object, which a bite needs; the test with the
    // fin shows what happens otherwise.
    Target& Creature(const char* name, tf::Vec3 at) {
        tf::SceneObject& o = tf::CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<tf::BoxCollider>();
        return *o.AddComponent<Target>();
    }
    tf::SceneObject* mouth = nullptr;
};

TEST_F(Bite, ACreatureSwimmingThroughTheMouthIsBittenOncePerEntry) {
    Target& fish = Creature("fish", {5, 0, 0});
    mouth->SetActive(true);
    // 20 steps of 0.5 take the fish from x = 5 to x = -5. However many of these frames it overlaps
    // the mouth, only the entry may count.
    for (int i = 0; i < 20; ++i) {  // swims across the mouth and out the other side
        fish.GetTransform().Translate({-0.5f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(fish.calls, 1);
    for (int i = 0; i < 20; ++i) {  // and back again: a new entry
        fish.GetTransform().Translate({0.5f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(fish.calls, 2) << "a dead creature still receives the call and ignores it itself";
}

TEST_F(Bite, AnAttackStartingInsideTwoCreaturesBitesBoth) {
    Target& a = Creature("a", {0.2f, 0, 0});
    Target& b = Creature("b", {-0.2f, 0, 0});
    // Both creatures already overlap the mouth's place here, so only its being inactive keeps the
    // count at 0.
    Frames(2);
    EXPECT_EQ(a.calls + b.calls, 0) << "no bite outside attacks";
    // Nobody moves from here on: activating the trigger must itself count as an entry for
    // everything already inside.
    mouth->SetActive(true);
    Frames(2);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
}

TEST_F(Bite, AColliderOnAChildOfTheCreatureIsNotBitten) {
    tf::SceneObject& body = tf::CreateObject("body");
    Target* target = body.AddComponent<Target>();
    tf::SceneObject& fin = tf::CreateObject("fin", &body.GetTransform());
    // The fin stays at the origin inside the mouth, so contact does take place. The count stays 0
    // because the Target is on the parent and not on the object that has the collider.
    fin.AddComponent<tf::BoxCollider>();
    mouth->SetActive(true);
    Frames(3);
    EXPECT_EQ(target->calls, 0);
}

TEST_F(Bite, TheAnimHandlerDrivesTheSharksParameters) {
    tf::SceneObject& shark = tf::CreateObject("shark");
    auto* animator = shark.AddComponent<tf::Animator>();
    animator->SetController(tf::AnimatorController::Load("Shark"));
    auto* handler = shark.AddComponent<SharkAnimHandler>();
    // The parameter's hash is already there before Init, which is what finds the Animator.
    EXPECT_EQ(handler->speedMultiID, tf::Animator::Hash("SwimSpeedMulti"));
    handler->Init();
    ASSERT_EQ(handler->anim.Get(), animator);
    // Starts before the two calls, so that a warning about an unknown parameter from either is
    // counted.
    tf::LogCapture log;
    handler->PlaySwimAnim(1.0f);
    handler->PlayAttackAnim();
    EXPECT_FLOAT_EQ(animator->GetFloat("SwimSpeedMulti"), 1.0f);
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "anim:"), 0) << "the shark's controller has both parameters";
}

TEST_F(Bite, TheCenterPointStaysLevelAndFacesTheHeading) {
    tf::SceneObject& body = tf::CreateObject("body");
    tf::SceneObject& point = tf::CreateObject("point");
    auto* center = point.AddComponent<PlayerCenterPoint>();
    center->PlayerBody.Reset(&body.GetTransform());
    // Pitch and roll are mixed into the yaw, since they must not leak into the point. Pitch stays
    // well short of 90 degrees, where yaw and roll could no longer be told apart.
    const tf::Vec3 poses[] = {{0, 30, 0}, {45, 120, 0}, {-60, 200, 35}, {10, 350, -80}};
    for (const auto& pose : poses) {
        body.GetTransform().SetEulerAngles(pose);
        Frames(1);
        const tf::Vec3 e = point.GetTransform().EulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3);
        EXPECT_NEAR(e.z, 0, 1e-3);
        // Compares with the yaw read back from the body and not with pose.y, so both sides come
        // out of the same conversion to angles.
        EXPECT_NEAR(e.y, body.GetTransform().EulerAngles().y, 1e-3);
        const tf::Vec3 up = point.GetTransform().Up();
        EXPECT_NEAR(up.y, 1, 1e-4) << "level";
    }
}

}  // namespace
}  // namespace tftest
