// Animator: transitions, triggers, cross-fades, poses, parameter reports and the asset format.

#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::Animator;
using tf::AnimatorController;

// Idle -> Move when speed > 0.5, back when speed < 0.2; Idle -> Guard while "guard";
// any -> Hit on "hit" (Hit returns to Idle after its 0.5 s clip); Move -> Dash on "dash" only.
const char* kMachine = R"({
  "parameters": [{"name": "speed", "type": "float"}, {"name": "guard", "type": "bool"},
                 {"name": "hit", "type": "trigger"}, {"name": "dash", "type": "trigger"},
                 {"name": "hurt", "type": "bool"}],
  "channels": {"x": 0},
  "clips": {"Zero": {"length": 1, "channels": {"x": {"keys": [[0, 0], [1, 0]]}}},
            "Ten": {"length": 1, "channels": {"x": {"keys": [[0, 10], [1, 10]]}}},
            "Ramp": {"length": 1, "channels": {"x": {"keys": [[0, 0], [1, 1]], "interpolation": "linear"}}},
            "Short": {"length": 0.5, "loop": false}},
  "states": [{"name": "Idle", "clip": "Zero"}, {"name": "Move", "clip": "Ramp", "speedParameter": "speed"},
             {"name": "Guard", "clip": "Ten"}, {"name": "Hit", "clip": "Short"}, {"name": "Dash", "clip": "Ten"},
             {"name": "Hurt", "clip": "Ramp"}],
  "transitions": [
    {"from": "any", "to": "Hit", "conditions": [{"parameter": "hit", "mode": "trigger"}]},
    {"from": "any", "to": "Hurt", "duration": 0.1, "conditions": [{"parameter": "hurt", "mode": "true"}]},
    {"from": "Idle", "to": "Move", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 0.5}]},
    {"from": "Move", "to": "Idle", "conditions": [{"parameter": "speed", "mode": "less", "threshold": 0.2}]},
    {"from": "Idle", "to": "Guard", "duration": 0.2, "conditions": [{"parameter": "guard", "mode": "true"}]},
    {"from": "Guard", "to": "Idle", "duration": 0.2, "conditions": [{"parameter": "guard", "mode": "false"}]},
    {"from": "Hit", "to": "Idle", "exitTime": 1},
    {"from": "Move", "to": "Dash", "conditions": [{"parameter": "dash", "mode": "trigger"}]},
    {"from": "Hurt", "to": "Idle", "conditions": [{"parameter": "hurt", "mode": "false"}]}
  ]})";

// The runtime comes from RuntimeFixture; this class adds animators driven by hand. Tests call
// Advance with chosen times, so the results do not depend on the frame loop except where a test
// runs Frames.
class AnimatorTest : public RuntimeFixture {
public:
    void SetUp() override {
        // The base set-up runs first. Registering the components afterwards lets scene JSON create
        // an "Animator" by its type name, which the LoadScene tests rely on.
        RuntimeFixture::SetUp();
        tf::RegisterAnimComponents(tf::ComponentRegistry::Instance());
    }
    // Each call parses the machine again, so two animators from Make share neither parameters nor
    // controller. The asset name "Test" is what the log checks later look for, so changing it
    // breaks them.
    Animator& Make(const char* machine = kMachine) {
        auto& o = runtime->CreateObject("a");
        auto* a = o.AddComponent<Animator>();
        a->SetController(AnimatorController::Parse(tf::Json::parse(machine), "Test"));
        return *a;
    }
};

TEST_F(AnimatorTest, HashIsStableFnv) {
    // Checked by the compiler, so Hash must stay constexpr. The negative value also pins the
    // result as a signed number: an unsigned hash would fail here.
    static_assert(Animator::Hash("SwimSpeedMulti") == -1606041299);
    EXPECT_NE(Animator::Hash("Attack"), Animator::Hash("attack"));
    EXPECT_EQ(Animator::Hash(std::string("Attack")), Animator::Hash("Attack"));
}

// Each case gets a fresh animator, applies its parameters, then takes one step of 0.02 s in which
// the last transition must be chosen.
TEST_F(AnimatorTest, ConditionsChooseTransitions) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> act;
        const char* state;
    };
    const Case cases[] = {
        {"nothing set stays in the default state", [](Animator&) {}, "Idle"},
        {"float above threshold", [](Animator& a) { a.SetFloat("speed", 0.6f); }, "Move"},
        {"float at threshold is not greater", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Idle"},
        {"float back below the lower threshold",
         [](Animator& a) {
             // The first step has to reach Move, because only Move has the transition with the 0.2
             // threshold. The second value, 0.1, is then tested against it by the shared Advance
             // below.
             a.SetFloat("speed", 1);
             a.Advance(0.02f);
             a.SetFloat("speed", 0.1f);
         },
         "Idle"},
        {"float between thresholds keeps Move",
         [](Animator& a) {
             // 0.3 would not be enough to enter Move (0.5) but is not low enough to leave it
             // (0.2), so the outcome depends on the state already reached.
             a.SetFloat("speed", 1);
             a.Advance(0.02f);
             a.SetFloat("speed", 0.3f);
         },
         "Move"},
        {"bool true", [](Animator& a) { a.SetBool("guard", true); }, "Guard"},
        {"by id", [](Animator& a) { a.SetBool(Animator::Hash("guard"), true); }, "Guard"},
        {"any-state trigger from Move",
         [](Animator& a) {
             // Leaves Idle first, so that the trigger is seen to work from a state that has no Hit
             // transition of its own.
             a.SetFloat("speed", 1);
             a.Advance(0.02f);
             a.SetTrigger("hit");
         },
         "Hit"},
        {"state trigger only from its state", [](Animator& a) { a.SetTrigger("dash"); }, "Idle"},
    };
    for (const auto& c : cases) {
        Animator& a = Make();
        c.act(a);
        a.Advance(0.02f);
        // Guard fades in over 0.2 s, which 1 s outlasts. The step is conditional because an extra
        // second in Hit would pass the exit time of its 0.5 s clip and return to Idle.
        if (a.IsInTransition()) a.Advance(1);  // finish cross-fades
        EXPECT_EQ(a.CurrentState(), c.state) << c.name;
    }
}

TEST_F(AnimatorTest, ExitTimeCountsClipLengths) {
    Animator& a = Make();
    a.SetTrigger("hit");
    // This step only takes the transition. Time in Hit is counted from the next Advance.
    a.Advance(0.01f);
    ASSERT_EQ(a.CurrentState(), "Hit");
    a.Advance(0.45f);  // 0.9 of the 0.5 s clip
    EXPECT_EQ(a.CurrentState(), "Hit");
    // 0.45 + 0.06 = 0.51 s, or 1.02 clip lengths, which passes the exit time of 1. Exit times are
    // in clip lengths, not seconds: read as seconds, 1 would not be reached yet.
    a.Advance(0.06f);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, TriggersAreConsumedOnceAndWaitUntilUsable) {
    Animator& a = Make();
    a.SetTrigger("hit");
    EXPECT_TRUE(a.IsTriggerSet("hit"));
    a.Advance(0.02f);
    EXPECT_EQ(a.CurrentState(), "Hit");
    EXPECT_FALSE(a.IsTriggerSet("hit"));
    // 0.6 s is 1.2 lengths of the Hit clip, so this step returns to Idle. The next one would enter
    // Hit again if the trigger had survived its first use.
    a.Advance(0.6f);  // back to Idle, and no second hit from the same trigger
    a.Advance(0.02f);
    EXPECT_EQ(a.CurrentState(), "Idle");

    // "dash" has no transition from Idle: it waits, and is taken as soon as Move is reached.
    a.SetTrigger("dash");
    a.Advance(0.02f);
    EXPECT_TRUE(a.IsTriggerSet("dash"));
    a.SetFloat("speed", 1);
    // Speed and the waiting trigger are both set, yet one Advance takes one transition: Idle to
    // Move here, and Move to Dash in the next call.
    a.Advance(0.02f);
    EXPECT_EQ(a.CurrentState(), "Move");
    a.Advance(0.02f);
    EXPECT_EQ(a.CurrentState(), "Dash");
    EXPECT_FALSE(a.IsTriggerSet("dash"));

    // ResetTrigger drops a waiting trigger.
    Animator& b = Make();
    b.SetTrigger("dash");
    b.ResetTrigger("dash");
    b.SetFloat("speed", 1);
    b.Advance(0.02f);
    // Move is reached in the first step, so this second one would go on to Dash if the trigger
    // were still waiting.
    b.Advance(0.02f);
    EXPECT_EQ(b.CurrentState(), "Move");
}

TEST_F(AnimatorTest, AnyStateDoesNotRestartItsOwnTarget) {
    Animator& a = Make();
    // The bool stays true for the whole test, so the any-state condition holds in every step,
    // including those already spent in Hurt.
    a.SetBool("hurt", true);
    a.Advance(0.02f);
    ASSERT_EQ(a.NextState(), "Hurt");
    a.Advance(0.3f);
    a.Advance(0.3f);
    // The step that took the transition adds nothing, and the two after it add 0.3 s each on a 1 s
    // clip: 0.6. Entering Hurt again would have reset the time and left at most 0.3.
    EXPECT_NEAR(a.NormalizedTime(), 0.6f, 1e-4f);  // kept running, not re-entered each frame
}

TEST_F(AnimatorTest, CrossFadeBlendsThePose) {
    Animator& a = Make();
    // A pose can be read before the first Advance; it is the default state's clip at time 0.
    EXPECT_FLOAT_EQ(a.Pose().Get("x"), 0);
    a.SetBool("guard", true);
    a.Advance(0.02f);  // takes Idle -> Guard (0.2 s)
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.NextState(), "Guard");
    a.Advance(0.1f);
    // 0.1 s of a 0.2 s fade gives a weight of 0.5 between the constant clips at 0 and 10, hence 5.
    // Counting the 0.02 s that started the fade would give 6.
    EXPECT_NEAR(a.Pose().Get("x"), 5, 1e-4f);
    a.Advance(0.1f);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_EQ(a.CurrentState(), "Guard");
    EXPECT_NEAR(a.Pose().Get("x"), 10, 1e-4f);
}

TEST_F(AnimatorTest, InterruptedFadeContinuesFromWhereThePoseStood) {
    Animator& a = Make();
    a.SetBool("guard", true);
    a.Advance(0.02f);
    a.Advance(0.1f);  // halfway to Guard: x = 5
    ASSERT_NEAR(a.Pose().Get("x"), 5, 1e-4f);
    a.SetBool("hurt", true);  // any-state Hurt (0.1 s fade) interrupts
    // A step of zero length still evaluates transitions. The new fade therefore starts at weight
    // 0, and any jump in the pose would come from the interruption and not from elapsed time.
    a.Advance(0);
    EXPECT_EQ(a.NextState(), "Hurt");
    EXPECT_NEAR(a.Pose().Get("x"), 5, 1e-4f);  // no jump
    a.Advance(0.05f);
    // Hurt's ramp has reached 0.05 after 0.05 s, and the 0.1 s fade is at weight 0.5, so x is 5.05
    // / 2 = 2.525.
    EXPECT_NEAR(a.Pose().Get("x"), (5 + 0.05f) / 2, 1e-3f);  // frozen 5 halfway to Hurt's ramp
    a.Advance(0.05f);
    EXPECT_EQ(a.CurrentState(), "Hurt");
    EXPECT_FALSE(a.IsInTransition());
}

TEST_F(AnimatorTest, FloatParameterScalesClipRate) {
    for (float rate : {0.5f, 1.0f, 2.0f}) {
        Animator& a = Make();
        // Speed does two jobs in this machine: it must exceed 0.5 to enter Move and then scales
        // Move's clip. So 1 is used to get in, and the rate under test is set afterwards.
        a.SetFloat("speed", 1);
        a.Advance(0.001f);  // into Move at time 0
        a.SetFloat("speed", rate);
        a.Advance(0.2f);
        // The ramp's value equals its clip time, so x reads the scaled time directly: 0.1, 0.2 and
        // 0.4 for the three rates. The lowest rate, 0.5, is still above the 0.2 that would leave
        // Move.
        EXPECT_NEAR(a.Pose().Get("x"), 0.2f * rate, 1e-3f) << rate;
    }
}

TEST_F(AnimatorTest, SharkTailSwayFollowsSwimSpeedMulti) {
    auto shark = AnimatorController::Load("Shark");
    auto& o = runtime->CreateObject("shark");
    auto* slow = o.AddComponent<Animator>();
    auto* fast = runtime->CreateObject("shark2").AddComponent<Animator>();
    // Both animators use one controller object but are given different speeds, so parameter values
    // have to live in the animator and not in the shared asset.
    slow->SetController(shark);
    fast->SetController(shark);
    slow->SetFloat("SwimSpeedMulti", 0.5f);
    fast->SetFloat(Animator::Hash("SwimSpeedMulti"), 1.0f);
    // 0.3 s at rate 0.5 and 0.15 s at rate 1 are both 0.15 s of clip time, so the two sharks must
    // show the same sway.
    slow->Advance(0.3f);
    fast->Advance(0.15f);
    EXPECT_NEAR(slow->Pose().Get("tailSway"), 22, 1e-3f);  // the first peak of the cycle
    EXPECT_NEAR(fast->Pose().Get("tailSway"), 22, 1e-3f);

    fast->SetTrigger(Animator::Hash("Attack"));
    fast->Advance(0.02f);
    EXPECT_EQ(fast->NextState(), "Attack");
    // No parameter changes after the trigger, so the return to Swim has to come from the asset's
    // own transitions.
    fast->Advance(0.6f);
    fast->Advance(0.2f);
    EXPECT_EQ(fast->CurrentState(), "Swim");
}

TEST_F(AnimatorTest, FrameLoopHonoursTimeScaleAndPlaybackSpeed) {
    LoadScene(R"({"objects": [{"id": "a", "components": [{"type": "Animator", "controller": "animator:Fish"}]},
                              {"id": "b", "components": [{"type": "Animator", "controller": "animator:Fish", "speed": 2}]}]})");
    auto* a = runtime->FindById("a")->GetComponent<Animator>();
    auto* b = runtime->FindById("b")->GetComponent<Animator>();
    EXPECT_EQ(a->Controller(), b->Controller());  // one asset per run, shared
    Frames(10);
    // Multiplying by 0.6, taken as the clip length in seconds, turns normalized time back into
    // seconds. Ten frames give 0.2 s, and the animator with speed 2 gets 0.4 s.
    EXPECT_NEAR(a->NormalizedTime() * 0.6f, 0.2f, 1e-4f);
    EXPECT_NEAR(b->NormalizedTime() * 0.6f, 0.4f, 1e-4f);
    tf::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(a->NormalizedTime() * 0.6f, 0.2f, 1e-4f);
    // The scale must be back at 1 before the next check, or the disabled animator would stand
    // still merely because time does.
    tf::Time::SetTimeScale(1);
    b->SetEnabled(false);
    Frames(5);
    EXPECT_NEAR(b->NormalizedTime() * 0.6f, 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOncePerAnimatorAndName) {
    // Capture has to begin before the first bad call, since later calls with the same name are
    // expected to log nothing.
    tf::LogCapture log;
    Animator& a = Make();
    a.SetFloat("Nope", 1);
    a.SetFloat("Nope", 2);
    // Reading an unknown float yields 0. The count of 1 for "Nope" below covers this call too, so
    // a read adds no report after the two writes.
    EXPECT_EQ(a.GetFloat("Nope"), 0);
    a.SetTrigger("Other");
    a.SetFloat(Animator::Hash("Missing"), 1);
    a.SetFloat(Animator::Hash("Missing"), 1);
    a.SetFloat("hit", 1);  // a trigger, not a float: refused and reported
    EXPECT_FALSE(a.IsTriggerSet("hit"));
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "anim: parameter \"Nope\" in animator \"Test\""), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "\"Other\""), 1);
    // An id cannot be turned back into a name, so the warning carries the number instead.
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "with id " + std::to_string(Animator::Hash("Missing"))), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "\"hit\" in animator \"Test\": is a trigger, not a float"), 1);
    EXPECT_FALSE(a.HasParameter("Nope"));
    EXPECT_TRUE(a.HasParameter("hit"));

    Animator& b = Make();  // another animator reports for itself
    b.SetFloat("Nope", 1);
    // Counts over the whole log: one report from the first animator and one from this one.
    EXPECT_EQ(log.Count("\"Nope\""), 2);

    // An animator without a controller must accept the call and report it instead of failing.
    Animator& none = *runtime->CreateObject("n").AddComponent<Animator>();
    none.SetBool("Walk", true);
    EXPECT_EQ(log.Count("no animator asset set"), 1);
}

TEST_F(AnimatorTest, BadAssetsNameWhatIsWrong) {
    // The expected text is a fragment of the error message, usually including the path to the
    // offending field. In the last case the first transition and its sibling condition are valid,
    // so both indexes of 1 show that the right element is named.
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"states": []})", "states: must be a non-empty array"},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", "states[0].clip: unknown clip"},
        {R"({"states": [{"name": "A"}], "bogus": 1})", "bogus: unknown key"},
        {R"({"parameters": [{"name": "p", "type": "int"}], "states": [{"name": "A"}]})", "parameters[0].type"},
        {R"({"parameters": [{"name": "p", "type": "bool"}, {"name": "p", "type": "bool"}], "states": [{"name": "A"}]})",
         "duplicate parameter"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "needs a condition or an exit time"},
        {R"({"parameters": [{"name": "p", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p", "mode": "greater", "threshold": 1}]}]})",
         "does not fit parameter"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "exitTime": 1}]})",
         "an any-state transition has no exit time"},
        {R"({"clips": {"C": {"length": 1, "channels": {"x": {"keys": [[0, 0], [0, 1]]}}}}, "states": [{"name": "A"}]})",
         "key times must increase"},
        {R"({"clips": {"C": {"length": 0}}, "states": [{"name": "A"}]})", "clips.C.length: must be above 0"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: unknown state"},
        {R"({"parameters": {}, "states": [{"name": "A"}]})", "parameters: must be an array"},
        {R"({"states": [{"name": "A"}], "transitions": {}})", "transitions: must be an array"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": {}}]})",
         "transitions[0].conditions: must be an array"},
        {R"({"parameters": [{"name": "p", "type": "bool"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "exitTime": 1}, {"from": "A", "to": "A", "conditions": [{"parameter": "p", "mode": "true"}, {"parameter": "p", "mode": "equal"}]}]})",
         "transitions[1].conditions[1].mode: must be greater, less, true, false or trigger"},
    };
    for (const auto& c : cases) {
        try {
            AnimatorController::Parse(tf::Json::parse(c.json), "Bad");
            // Reached only if Parse returns. An exception of another type is not caught below and
            // fails the test as well.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const tf::AnimAssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, SceneFilesRefuseBadAssetReferences) {
    // The references are raw JSON, so strings bring their own quotes and 3 is a number. They cover
    // an unknown asset, a name that climbs out with "..", a missing "animator:" prefix and a value
    // of the wrong type.
    for (const char* ref : {"\"animator:Nope\"", "\"animator:../settings/application\"", "\"Shark\"", "3"}) {
        const std::string scene = std::string(R"({"objects": [{"id": "a", "components": [{"type": "Animator", "controller": )") +
                                  ref + "}]}]}";
        // The loader has to report these as SceneError, not as the AnimAssetError that Parse
        // throws.
        EXPECT_THROW(LoadScene(scene), tf::SceneError) << ref;
    }
}

TEST_F(AnimatorTest, ShippedAssetsCarryTheGameParameters) {
    using tf::AnimParamType;
    struct Want {
        const char* asset;
        std::vector<std::pair<const char*, AnimParamType>> params;
    };
    const auto B = AnimParamType::Bool, T = AnimParamType::Trigger;
    const Want wants[] = {
        {"Shark", {{"SwimSpeedMulti", AnimParamType::Float}, {"Attack", T}}},
        {"Fish", {}},
        {"Swimmer", {}},
        {"Turtle", {{"Hide", B}, {"Walk", B}, {"Dead", B}, {"Rest", B}, {"Run", B}, {"Eat", T}, {"Attack1", T},
                    {"GetHitR", T}, {"GetHitD", T}, {"GetHitL", T}, {"GetHitU", T}, {"GetHitB", T}, {"DeadT", T}}},
    };
    for (const auto& w : wants) {
        auto c = AnimatorController::Load(w.asset);
        ASSERT_TRUE(c) << w.asset;
        // An equal count, together with finding every wanted name below, means that an extra
        // parameter in an asset fails too. An empty list demands an asset with no parameters.
        EXPECT_EQ(c->Parameters().size(), w.params.size()) << w.asset;
        for (const auto& [name, type] : w.params) {
            const int i = c->FindParameter(Animator::Hash(name));
            // A negative index means not found. The assertion ends the test there, before the
            // index is cast to size_t and used.
            ASSERT_GE(i, 0) << w.asset << " " << name;
            EXPECT_EQ(c->Parameters()[static_cast<size_t>(i)].type, type) << w.asset << " " << name;
        }
        EXPECT_FALSE(c->Channels().empty()) << w.asset;
    }
}

}  // namespace
}  // namespace tftest
