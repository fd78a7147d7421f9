// Effect groups, random picks without repeats, navigation helpers, the turtle controller and the
// prop-lowering tool.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "creatures/NavMeshX.h"
#include "creatures/ParticleSystemX.h"
#include "creatures/RandomizeSequence.h"
#include "creatures/TestScript.h"
#include "creatures/TurtleAnimControll.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/nav/DebugDraw.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::Vec3;

// Base for the tests below. Component types are looked up by name when a scene loads, so what the
// scenes use is registered in SetUp, ahead of any LoadScene.
class CreatureTest : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto& r = tf::ComponentRegistry::Instance();
        tf::RegisterAnimComponents(r);
        tf::RegisterFxComponents(r);
        tf::RegisterPhysicsComponents(r);
        r.Register<ParticleSystemX>();
        r.Register<TurtleAnimControll>();
        r.Register<TestScript>();
        // A fixed seed makes the random picks and navigation probes the same on each run, so a
        // failure can be repeated.
        tf::Random::Seed(99);
    }
    // Dereferences without a check, so the id must be present in the loaded scene.
    tf::SceneObject& Find(const char* id) { return *runtime->FindById(id); }
};

// ParticleSystemX ---------------------------------------------------------------------------------

const char* kGroupScene = R"({"objects": [
  {"id": "blood", "position": [1, 2, 3], "components": [
     {"type": "ParticleSystemX", "allParticles": ["@a", "@b"]},
     {"type": "SphereCollider", "radius": 0.5}]},
  {"id": "a", "parent": "blood", "components": [{"type": "ParticleSystem", "playOnEnable": false, "bursts": [{"time": 0, "count": 4}]}]},
  {"id": "b", "parent": "blood", "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
  {"id": "b-child", "parent": "b", "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
  {"id": "off", "parent": "blood", "active": false, "components": [{"type": "ParticleSystem", "playOnEnable": false}]},
  {"id": "fish", "position": [40, 0, 0]}
]})";

// Follows one group through three calls to Play: without a target, with a living one, and with one
// destroyed in between. Only the second may move the group.
TEST_F(CreatureTest, GroupPlaysInPlaceOrAtTargetWithoutChildren) {
    LoadScene(kGroupScene);
    auto* group = Find("blood").GetComponent<ParticleSystemX>();
    auto* a = Find("a").GetComponent<tf::ParticleSystem>();
    auto* b = Find("b").GetComponent<tf::ParticleSystem>();
    auto* child = Find("b-child").GetComponent<tf::ParticleSystem>();

    group->Play();
    EXPECT_EQ(group->GetTransform().Position(), Vec3(1, 2, 3));  // no target: stays put
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());  // members' children are not played through the group

    group->Play(&Find("fish").GetTransform());
    EXPECT_EQ(group->GetTransform().Position(), Vec3(40, 0, 0));
    // Physics sees the move at once, before any physics step.
    tf::RaycastHit hit;
    // No frame has run since Play. The ray drops from y = 10 onto the group's 0.5 sphere, so it
    // hits only if the collider has already followed the transform to x = 40.
    ASSERT_TRUE(tf::Physics::Raycast({40, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.transform, &group->GetTransform());

    // A target destroyed meanwhile reads as none: the group plays where it stands.
    tf::Ref<tf::Transform> gone(&Find("fish").GetTransform());
    // Destroys the target at once, while the Ref above still refers to it; the Ref must then read
    // as null instead of leading to a dead transform.
    tf::DestroyNow(&Find("fish"));
    group->Play(gone);
    EXPECT_EQ(group->GetTransform().Position(), Vec3(40, 0, 0));
}

// Shows the difference between the two stop modes on member a, whose burst of 4 particles at time
// 0 gives an exact number to count.
TEST_F(CreatureTest, GroupStopsEveryMemberWithTheGivenMode) {
    LoadScene(kGroupScene);
    auto* group = Find("blood").GetComponent<ParticleSystemX>();
    auto* a = Find("a").GetComponent<tf::ParticleSystem>();
    group->Play();
    // The burst is emitted as the system advances, so frames have to pass before there are
    // particles to count.
    Frames(2);
    ASSERT_EQ(a->ParticleCount(), 4);
    group->Stop(tf::ParticleStop::StopEmitting);
    EXPECT_FALSE(a->IsEmitting());
    // Stopping emission leaves the living particles alone; only the clearing mode below brings the
    // count from 4 to 0.
    EXPECT_EQ(a->ParticleCount(), 4);
    group->Stop(tf::ParticleStop::StopEmittingAndClear);
    EXPECT_EQ(a->ParticleCount(), 0);
    // Checks the second member as well, so a stop that reached only the first entry would fail.
    EXPECT_FALSE(Find("b").GetComponent<tf::ParticleSystem>()->IsPlaying());
}

// The scene lists just a and b. SetParticles must replace that list with what it finds below the
// group: the nested b-child and the inactive object too, and no entry twice.
TEST_F(CreatureTest, SetParticlesCollectsTheWholeTreeInactiveIncluded) {
    LoadScene(kGroupScene);
    auto* group = Find("blood").GetComponent<ParticleSystemX>();
    group->SetParticles();
    std::vector<std::string> ids;
    for (const auto& p : group->allParticles) ids.push_back(p->GetSceneObject().Id());
    // The comparison is ordered: parents come before their children and siblings keep the scene's
    // order.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "b-child", "off"}));
}

// RandomizeSequence -------------------------------------------------------------------------------

TEST_F(CreatureTest, TwoElementsAlternateInEveryForm) {
    // One pair for each container form. The lambdas capture them by reference, so the reordering
    // done by one call is still there for the next.
    int array[] = {1, 2};
    std::array<int, 2> std_array{1, 2};
    std::vector<int> list{1, 2};
    std::vector<std::function<int()>> forms = {
        [&] { int v = 0; RandomizeSequence::GetRandomizedValue(array, v); return v; },
        [&] { int v = 0; RandomizeSequence::GetRandomizedValue(std_array, v); return v; },
        [&] { int v = 0; RandomizeSequence::GetRandomizedValue(list, v); return v; },
    };
    for (size_t f = 0; f < forms.size(); ++f) {
        // The pick moves to the front and the next draw skips the front, so two elements leave no
        // choice: {1, 2} gives 2 and becomes {2, 1}, then gives 1.
        int expected = 2;  // index 0 is never drawn
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(forms[f](), expected) << "form " << f << " call " << i;
            // Flips between the two values: 3 - 2 = 1 and 3 - 1 = 2.
            expected = 3 - expected;
        }
    }
}

// With five elements the pick is random among the four behind the front. As the last pick sits at
// the front, it cannot come up twice in a row.
TEST_F(CreatureTest, PicksNeverRepeatAndMoveToTheFront) {
    std::vector<std::string> list{"a", "b", "c", "d", "e"};
    std::string previous, value;
    for (int i = 0; i < 200; ++i) {
        RandomizeSequence::GetRandomizedValue(list, value);
        EXPECT_NE(value, previous);
        EXPECT_EQ(list[0], value);
        previous = value;
    }
    // Sorting removes the effect of the shuffling, so equality shows that 200 reorderings neither
    // lost nor duplicated an element.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d", "e"}));  // a permutation
}

// Both short cases log the same error but treat the output differently: a single element is still
// handed out, while an empty list leaves the caller's value as it was.
TEST_F(CreatureTest, TooShortSequencesAreReported) {
    tf::LogCapture log;
    std::vector<int> one{7};
    int value = 0;
    RandomizeSequence::GetRandomizedValue(one, value);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> none;
    // A fresh marker value, distinct from the 7 left by the previous call, makes an untouched
    // output recognisable.
    value = 5;
    RandomizeSequence::GetRandomizedValue(none, value);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "At least 2 elements are needed to get randomize value!"), 2);
}

// NavMeshX ----------------------------------------------------------------------------------------

struct TestAgent {
    // Start of the path. The struct has no base class: PathIsReachable accepts it for its
    // CalculatePath member alone, so that signature must fit the way the helper calls it.
    Vec3 position;
    void CalculatePath(const Vec3& target, tf::NavPath& path) const {
        tf::NavMesh::CalculatePath(position, target, tf::kAllAreas, path);
    }
};

class NavMeshXTest : public CreatureTest {
public:
    void SetUp() override {
        CreatureTest::SetUp();
        tf::NavBuildInput in;
        // Boxes are given as centre and half extents, so the floor spans 20 by 20 units with its
        // top at y = 0.
        in.AddBox({0, -0.5f, 0}, {10, 0.5f, 10});
        // The wall is as wide as the floor and covers z from 4.7 to 5.3, so the strip behind it
        // has no way round to the rest.
        in.AddBox({0, 1.5f, 5}, {10, 1.5f, 0.3f});  // a wall across the floor at z = 5
        // Spans x from 27 to 33, leaving a gap of 17 units to the floor's edge at x = 10.
        in.AddBox({30, -0.5f, 0}, {3, 0.5f, 3});    // an island
        std::string error;
        tf::NavMesh::SetActive(std::shared_ptr<const tf::NavMeshData>(tf::NavMeshData::Build(in, {}, error)));
        // A failed build would leave no active mesh; stopping here prints the builder's message
        // instead of a row of puzzling failures in the test.
        ASSERT_TRUE(tf::NavMesh::Active()) << error;
        // The tests count the drawn lines exactly, so lines left from earlier must go first.
        tf::DebugDraw::Clear();
    }
    // The active mesh and the debug lines are static state that outlives the fixture, so they are
    // cleared here before the base tears down the rest.
    void TearDown() override {
        tf::NavMesh::SetActive(nullptr);
        tf::DebugDraw::Clear();
        CreatureTest::TearDown();
    }
};

TEST_F(NavMeshXTest, RandomPointLiesOnTheMeshNearTheRing) {
    for (int i = 0; i < 20; ++i) {
        // Starts far above the floor, so a call that returned true without writing the point would
        // fail the height check.
        Vec3 hit{9, 9, 9};
        ASSERT_TRUE(Korvo::Extensions::NavMeshX::GetRandomPoint({0, 0, -2}, hit, 3, false));
        EXPECT_NEAR(hit.y, 0, 0.3f);
        // Adding 2 to z measures from the centre (0, 0, -2), and y is dropped because only the
        // horizontal distance matters here.
        const float d = glm::length(Vec3(hit.x, 0, hit.z + 2));
        EXPECT_LE(d, 6.01f);  // the probe is 3 m out, the point within 3 m of it
    }
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());
}

// The line runs from the probe point to the mesh point that was returned, so its two ends show
// both halves of the search.
TEST_F(NavMeshXTest, DrawLineLeavesAGreenLineFor25Seconds) {
    Vec3 hit;
    ASSERT_TRUE(Korvo::Extensions::NavMeshX::GetRandomPoint({0, 0, -2}, hit, 2, true));
    ASSERT_EQ(tf::DebugDraw::Lines().size(), 1u);
    const auto& line = tf::DebugDraw::Lines()[0];
    EXPECT_EQ(line.to, hit);
    EXPECT_EQ(line.color, (tf::Color{0, 1, 0, 1}));
    EXPECT_NEAR(line.expiresAt - tf::DebugDraw::Now(), 25, 1e-6);
    EXPECT_NEAR(glm::length(Vec3(line.from.x, 0, line.from.z + 2)), 2, 1e-4f);  // horizontal, maxDistance out
}

// On failure the output is still overwritten, with the origin. That is a valid spot on this floor,
// so callers must go by the returned bool and not by the point.
TEST_F(NavMeshXTest, NoMeshNearbyGivesFalseAndTheOrigin) {
    Vec3 hit{1, 2, 3};
    EXPECT_FALSE(Korvo::Extensions::NavMeshX::GetRandomPoint({100, 0, 100}, hit, 2, true));
    EXPECT_EQ(hit, Vec3(0));
    // Drawing was requested, yet a failed search must leave no line.
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());
}

// Only a path that reaches its target counts. Of the four targets one shares the agent's floor;
// the others give a partial or an invalid path, and each refusal logs one error.
TEST_F(NavMeshXTest, PathIsReachableOnlyForCompletePaths) {
    tf::LogCapture log;
    TestAgent agent{{0, 0, 0}};
    EXPECT_TRUE(Korvo::Extensions::NavMeshX::PathIsReachable(agent, {5, 0, -5}));
    EXPECT_EQ(log.Count(tf::LogLevel::Info, "Valid Path Found!"), 1);
    EXPECT_FALSE(Korvo::Extensions::NavMeshX::PathIsReachable(agent, {30, 0, 0}));  // the island: partial
    EXPECT_FALSE(Korvo::Extensions::NavMeshX::PathIsReachable(agent, {0, 0, 8}));   // behind the wall
    EXPECT_FALSE(Korvo::Extensions::NavMeshX::PathIsReachable(agent, {200, 0, 0})); // off every mesh: invalid
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "Path Is Not Reachable!"), 3);
}

// TurtleAnimControll ------------------------------------------------------------------------------

class TurtleTest : public CreatureTest {
public:
    // The turtle's animator sits on the same object, and the platform is a separate one, so
    // turning the platform can be measured on its own.
    void SetUp() override {
        CreatureTest::SetUp();
        LoadScene(R"({"objects": [
          {"id": "stand"},
          {"id": "turtle", "components": [{"type": "Animator", "controller": "animator:Turtle"},
            {"type": "TurtleAnimControll", "platformTF": "@stand", "myAnim": "@turtle"}]}]})");
        // Cached for the tests; both pointers belong to the scene just loaded and must be fetched
        // again whenever the runtime is replaced.
        turtle = Find("turtle").GetComponent<TurtleAnimControll>();
        anim = Find("turtle").GetComponent<tf::Animator>();
    }
    /// A fresh runtime and turtle scene.
    void Restart() {
        // Destroys the scene that turtle and anim point into. SetUp on the next line then builds a
        // new runtime and refreshes both pointers, so nothing may use them in between.
        runtime.reset();
        SetUp();
    }
    // Mirrors and animator bools, in the order hide, walk, dead, rest, run.
    std::array<bool, 5> Mirrors() const { return {turtle->hide, turtle->walk, turtle->dead, turtle->rest, turtle->run}; }
    // Reads the animator in the same order as Mirrors, because the tests compare both arrays with
    // one expected value.
    std::array<bool, 5> Params() const {
        return {anim->GetBool("Hide"), anim->GetBool("Walk"), anim->GetBool("Dead"), anim->GetBool("Rest"), anim->GetBool("Run")};
    }
    TurtleAnimControll* turtle = nullptr;
    tf::Animator* anim = nullptr;
};

// The controller keeps each state twice, as its own field and as an animator bool, and the two
// must agree after any sequence of presses.
TEST_F(TurtleTest, ButtonsSetMirrorsAndParametersAlike) {
    using Press = void (TurtleAnimControll::*)();
    struct Case {
        const char* name;
        // Pressed from first to last without a frame in between, so the result depends on the
        // buttons alone and not on the state machine.
        std::vector<Press> presses;
        std::array<bool, 5> expected;  // hide, walk, dead, rest, run
    };
    // Each row ends in the full state, so it also shows what a button leaves alone. In the eat
    // row, run and rest are set first; eat then clears rest, and run stays.
    const Case cases[] = {
        {"hide toggles on", {&TurtleAnimControll::ButtonHide}, {true, false, false, false, false}},
        {"hide twice toggles off", {&TurtleAnimControll::ButtonHide, &TurtleAnimControll::ButtonHide}, {false, false, false, false, false}},
        {"walk clears hide", {&TurtleAnimControll::ButtonHide, &TurtleAnimControll::ButtonWalk}, {false, true, false, false, false}},
        {"rest clears walk", {&TurtleAnimControll::ButtonWalk, &TurtleAnimControll::ButtonRest}, {false, false, false, true, false}},
        {"run leaves the others", {&TurtleAnimControll::ButtonWalk, &TurtleAnimControll::ButtonWalkRun}, {false, true, false, false, true}},
        {"run is not cleared by walk", {&TurtleAnimControll::ButtonWalkRun, &TurtleAnimControll::ButtonWalk}, {false, true, false, false, true}},
        {"eat clears all four but run",
         {&TurtleAnimControll::ButtonWalkRun, &TurtleAnimControll::ButtonRest, &TurtleAnimControll::ButtonEat},
         {false, false, false, false, true}},
        {"dead clears hide", {&TurtleAnimControll::ButtonHide, &TurtleAnimControll::ButtonDead}, {false, false, true, false, false}},
        {"a hit clears dead", {&TurtleAnimControll::ButtonDead, &TurtleAnimControll::ButtonGetHitL}, {false, false, false, false, false}},
        {"walk clears dead", {&TurtleAnimControll::ButtonDead, &TurtleAnimControll::ButtonWalk}, {false, true, false, false, false}},
    };
    for (const auto& c : cases) {
        // Flags such as run survive most other presses, so each case needs an untouched turtle.
        Restart();
        for (Press p : c.presses) (turtle->*p)();
        EXPECT_EQ(Mirrors(), c.expected) << c.name;
        EXPECT_EQ(Params(), c.expected) << c.name;
    }
}

// Checks each trigger twice: set directly after the press, and one frame later turned into a
// transition to the state of the same name.
TEST_F(TurtleTest, TriggerButtonsFireTheirTrigger) {
    using Press = void (TurtleAnimControll::*)();
    const std::pair<Press, const char*> cases[] = {
        {&TurtleAnimControll::ButtonEat, "Eat"},         {&TurtleAnimControll::ButtonAttack1, "Attack1"},
        {&TurtleAnimControll::ButtonGetHitR, "GetHitR"}, {&TurtleAnimControll::ButtonGetHitD, "GetHitD"},
        {&TurtleAnimControll::ButtonGetHitL, "GetHitL"}, {&TurtleAnimControll::ButtonGetHitU, "GetHitU"},
        {&TurtleAnimControll::ButtonGetHitB, "GetHitB"},
    };
    for (const auto& [press, trigger] : cases) {
        Restart();
        (turtle->*press)();
        // Must be read before a frame runs, since the animator uses up the trigger when it starts
        // the transition.
        EXPECT_TRUE(anim->IsTriggerSet(trigger)) << trigger;
        Frames(1);
        EXPECT_EQ(anim->NextState(), trigger) << trigger;  // the shipped machine plays it
    }
}

// The button toggles Dead but fires DeadT only on the way in. Firing it again on the second press
// would start the death once more instead of letting the turtle get up.
TEST_F(TurtleTest, DeadTwiceFiresDeadTOnceAndLeavesDeadFalse) {
    turtle->ButtonDead();
    EXPECT_TRUE(anim->IsTriggerSet("DeadT"));
    EXPECT_TRUE(anim->GetBool("Dead"));
    // Gives the transition time to finish: at 50 frames a second this is 0.2 seconds, after which
    // Die is current and the trigger has been used up.
    Frames(10);
    EXPECT_EQ(anim->CurrentState(), "Die");
    EXPECT_FALSE(anim->IsTriggerSet("DeadT"));

    turtle->ButtonDead();
    EXPECT_FALSE(anim->IsTriggerSet("DeadT"));  // not fired again
    EXPECT_FALSE(anim->GetBool("Dead"));
    EXPECT_FALSE(turtle->dead);
    // Clearing Dead is enough to leave Die; 0.6 seconds cover the way back to Idle.
    Frames(30);
    EXPECT_EQ(anim->CurrentState(), "Idle");
}

// The platform turns at 40 degrees a second times the axis, and the axis keeps its queued value
// from frame to frame.
TEST_F(TurtleTest, HorizontalAxisTurnsThePlatform) {
    tf::Input::QueueAxis("Horizontal", 1);
    Frames(50);  // one second
    EXPECT_NEAR(Find("stand").GetTransform().EulerAngles().y, 40, 1e-2f);
    tf::Input::QueueAxis("Horizontal", -0.5f);
    Frames(50);
    // Half the axis the other way for one second takes off 20 degrees: 40 - 20 = 20.
    EXPECT_NEAR(Find("stand").GetTransform().EulerAngles().y, 20, 1e-2f);
    tf::Input::QueueAxis("Horizontal", 0);
}

// Neither the platform nor the animator is set here. With the axis held for ten frames, the
// object's own 10 degrees must remain, so the controller does not fall back on turning itself.
TEST_F(TurtleTest, WithoutPlatformTheFrameStepDoesNothing) {
    LoadScene(R"({"objects": [{"id": "t", "rotation": [0, 10, 0], "components": [{"type": "TurtleAnimControll"}]}]})");
    tf::Input::QueueAxis("Horizontal", 1);
    Frames(10);
    EXPECT_NEAR(Find("t").GetTransform().EulerAngles().y, 10, 1e-3f);
    tf::Input::QueueAxis("Horizontal", 0);
    // Buttons without an animator only move the mirrors.
    auto* t = Find("t").GetComponent<TurtleAnimControll>();
    // Called through the local t, since the fixture's turtle belongs to the scene SetUp loaded and
    // has an animator.
    t->ButtonWalk();
    EXPECT_TRUE(t->walk);
}

// TestScript --------------------------------------------------------------------------------------

TEST_F(CreatureTest, LookNowLowersEveryCactusInWorldSpace) {
    // The second cactus hangs under a parent scaled by 2 and tilted 90 degrees about x. Lowering
    // it by 0.075 in local space would move it 0.15 along the world's z, so only a world-space
    // move passes.
    LoadScene(R"({"objects": [
      {"id": "bed", "scale": [2, 2, 2], "rotation": [90, 0, 0]},
      {"id": "c1", "position": [0, 1, 0]},
      {"id": "c2", "parent": "bed", "position": [0, 0, 1]},
      {"id": "tool", "components": [{"type": "TestScript", "cactus": ["@c1", "@c2"]}]}]})");
    // LookNow shifts relative to the current place, so the positions beforehand are kept to
    // compare the displacement and not an absolute spot.
    const Vec3 before1 = Find("c1").GetTransform().Position(), before2 = Find("c2").GetTransform().Position();
    Find("tool").GetComponent<TestScript>()->LookNow();
    const Vec3 d1 = Find("c1").GetTransform().Position() - before1, d2 = Find("c2").GetTransform().Position() - before2;
    // The length of the difference catches an error in direction as well as in distance.
    EXPECT_NEAR(glm::length(d1 - Vec3(0, -0.075f, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(d2 - Vec3(0, -0.075f, 0)), 0, 1e-5f);
}

}  // namespace
}  // namespace tftest
