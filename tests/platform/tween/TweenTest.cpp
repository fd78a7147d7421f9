// The tween runner in a deterministic runtime (0.02 s frames): timing, callbacks, delay, loops,
// kills, re-entrant callbacks, destroyed targets and the steady-state frame without allocation.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "support/RuntimeFixture.h"
#include "support/AllocationCount.h"


namespace tftest {
namespace {

using tf::LoopType;
using tf::Tweens;
using tf::Vec3;

// Drives tweens frame by frame and checks values, callbacks and the number of live tweens at exact
// frames. Each fixture test starts with two objects, "box" and "other", so effects on one target
// can be told from effects on another. A tween is made between frames or inside a callback, then
// advanced with Frames, where each frame adds 0.02 s: a 0.2 s tween takes ten. Callbacks record
// into the shared log or into locals captured by reference. The ease test needs no runtime, and
// the allocation test steps the tween system directly.
class Tweening : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        LoadScene(R"({"objects": [{"id": "box"}, {"id": "other"}]})");
    }
    // Looks the object up on each call and dereferences the result, so Box and X may be used only
    // while "box" exists. The test that destroys it calls neither afterwards.
    tf::Transform& Box() { return runtime->FindById("box")->GetTransform(); }
    tf::Transform& Other() { return runtime->FindById("other")->GetTransform(); }
    float X() { return Box().LocalPosition().x; }
    std::vector<std::string> log;
};

TEST_F(Tweening, MovesOverItsDurationThenCompletes) {
    Tweens::Move(Box(), {10, 0, 0}, 0.5f, true)
        .OnStart([&] { log.push_back("start " + std::to_string(tf::Time::FrameCount())); })
        .OnComplete([&] { log.push_back("complete " + std::to_string(tf::Time::FrameCount())); });
    EXPECT_TRUE(Tweens::IsTweening(Box()));
    // Ten frames are 0.2 s of 0.5 s, so x is 10 * 0.4 = 4. The tween is still alive after frame 24
    // and ends in frame 25.
    Frames(10);
    EXPECT_NEAR(X(), 4, 1e-4f) << "linear by default";
    Frames(14);
    EXPECT_TRUE(Tweens::IsTweening(Box()));
    Frames(1);
    EXPECT_EQ(X(), 10) << "the last step lands exactly on the end value";
    EXPECT_FALSE(Tweens::IsTweening(Box()));
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "complete 25"}));
    // Further frames must not run either callback again, and the finished tween must have left the
    // runner.
    Frames(5);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, TakesItsFirstStepInTheFrameAfterItWasMade) {
    Frames(1);
    Tweens::Move(Box(), {1, 0, 0}, 0.1f, true);
    // One step of 0.02 s out of 0.1 s gives 0.2; a step taken on creation would already have moved
    // the box further.
    Frames(1);
    EXPECT_NEAR(X(), 0.2f, 1e-5f);
}

TEST_F(Tweening, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
    Tweens::Move(Box(), {10, 0, 0}, 0.2f, true).SetDelay(0.1f).OnStart([&] { log.push_back("start"); });
    Frames(3);
    Box().SetLocalPosition({5, 0, 0});  // moved while the tween waits
    Frames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(X(), 5);
    Frames(1);  // the delay ends exactly here; the whole frame's time goes into the delay
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_NEAR(X(), 5, 1e-5f);
    // Five frames are half the duration, so x is half way from 5 to 10. A start value read on
    // creation would be 0 and give 5 instead.
    Frames(5);
    EXPECT_NEAR(X(), 7.5f, 1e-4f) << "from where it was when the delay ended";
}

TEST_F(Tweening, LoopKinds) {
    struct Case {
        LoopType type;
        // The loop count is the total number of passes. Over two passes to 10, Restart runs 0 to
        // 10 twice, Yoyo returns to 0, and Incremental continues from 10 to 20.
        float midSecond, end;  // x half way through the second pass, and after both passes
    };
    const Case cases[] = {{LoopType::Restart, 5, 10}, {LoopType::Yoyo, 5, 0}, {LoopType::Incremental, 15, 20}};
    for (const Case& c : cases) {
        const std::string name = tf::ToJson(c.type).get<std::string>();
        tf::Transform& t = tf::CreateObject(name).GetTransform();
        int completed = 0;
        Tweens::Move(t, {10, 0, 0}, 0.2f, true).SetLoops(2, c.type).OnComplete([&] { ++completed; });
        // A pass takes ten frames, so fifteen stop half way through the second. The next five
        // finish the tween within this iteration, while the captured counter still exists.
        Frames(15);
        EXPECT_NEAR(t.LocalPosition().x, c.midSecond, 1e-3f) << name;
        Frames(5);
        EXPECT_NEAR(t.LocalPosition().x, c.end, 1e-4f) << name;
        EXPECT_EQ(completed, 1) << name;
        EXPECT_FALSE(Tweens::IsTweening(t)) << name;
    }
}

TEST_F(Tweening, EndlessLoopsNeverCompleteAndKillCallsNothing) {
    bool completed = false;
    Tweens::Move(Box(), {10, 0, 0}, 0.1f, true).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Tweens::Move(Other(), {1, 0, 0}, 10.0f, true);
    // Forty passes of five frames use 200 frames, leaving three. Passes count from 0, so pass 40
    // is even and runs forward: 0.06 / 0.1 * 10 = 6.
    Frames(203);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Tweens::IsTweening(Box()));
    EXPECT_NEAR(X(), 6, 1e-2f) << "pass 40 is a forward one, 0.06 s in";
    EXPECT_EQ(Tweens::Kill(Box()), 1);
    EXPECT_FALSE(Tweens::IsTweening(Box()));
    EXPECT_TRUE(Tweens::IsTweening(Other())) << "kills are per target";
    // A plain kill leaves the value where it stood, with no jump to either end.
    const float stopped = X();
    Frames(3);
    EXPECT_EQ(X(), stopped);
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, KillWithCompleteJumpsToTheFinalValue) {
    bool completed = false;
    auto tween = Tweens::Move(Box(), {10, 0, 0}, 1, true).SetLoops(3, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Frames(2);
    // No frame runs between the kill and the checks, so the callback and the final value must both
    // happen inside Kill. An even number of yoyo passes would end at 0 instead.
    tween.Kill(true);
    EXPECT_TRUE(completed);
    EXPECT_EQ(X(), 10) << "three yoyo passes end forward";
    EXPECT_FALSE(tween.IsAlive());
    tween.SetLoops(5).Kill(true);  // a spent handle does nothing
}

TEST_F(Tweening, TimeScaleZeroHoldsEveryTween) {
    Tweens::Move(Box(), {10, 0, 0}, 0.2f, true).SetDelay(0.02f);
    // The first frame is used up by the delay and the second moves x to 1. Had the twenty frames
    // at scale 0 counted, the tween would have finished; instead nine more are needed to reach 10.
    Frames(2);
    const float before = X();
    tf::Time::SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(X(), before);
    tf::Time::SetTimeScale(1);
    Frames(9);
    EXPECT_EQ(X(), 10);
}

TEST_F(Tweening, CallbacksMayChainKillAndStartTweens) {
    // The complete callback starts the next leg on the same target and kills another target's
    // tween, all while the runner is stepping.
    Tweens::Move(Other(), {1, 0, 0}, 10, true);
    Tweens::Move(Box(), {1, 0, 0}, 0.1f, true).OnComplete([&] {
        // The kill comes before the new tweens on the same target, since it would take those too.
        // If the ten-second tween survived it, the final count would not be 0.
        Tweens::Kill(Other());
        Tweens::Move(Box(), {0, 0, 0}, 0.1f, true).OnStart([&] { log.push_back("second leg"); });
        for (int i = 0; i < 50; ++i) Tweens::Move(Other(), {2, 0, 0}, 0.1f, true);  // grows the pool mid-pass
    });
    Frames(5);
    EXPECT_EQ(X(), 1);
    EXPECT_TRUE(log.empty()) << "a tween made during the pass waits for the next frame";
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"second leg"});
    // With the frame before, this makes the five steps that the second leg and the fifty new
    // tweens need to finish.
    Frames(4);
    EXPECT_NEAR(X(), 0, 1e-5f);
    EXPECT_NEAR(Other().LocalPosition().x, 2, 1e-5f);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, AStartCallbackThatKillsItsOwnTweenStopsIt) {
    // The kill happens within the tween's own first step, which must then write nothing: x stays 0
    // where three steps would have given 3.
    Tweens::Move(Box(), {10, 0, 0}, 0.2f, true).OnStart([&] { Tweens::Kill(Box()); });
    Frames(3);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, ADestroyedTargetEndsItsTweenSilently) {
    bool completed = false;
    Tweens::Move(Box(), {10, 0, 0}, 0.2f, true).OnComplete([&] { completed = true; });
    Frames(2);
    tf::DestroyNow(runtime->FindById("box"));
    // Twenty frames go well past the eight the tween had left, so a completion would have shown by
    // now.
    Frames(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(Tweening, RotationTakesTheShorterArcAndEasesApply) {
    // From 350 to 30 is 40 degrees through 0, so half way is 10. The longer way round would be at
    // 190.
    Box().SetLocalRotation(tf::Math::Euler(0, 350, 0));
    Tweens::Rotate(Box(), tf::Math::Euler(0, 30, 0), 0.2f, true);
    Tweens::Scale(Other(), {3, 3, 3}, 0.2f).SetEase(tf::Ease::InQuad);
    Frames(5);
    EXPECT_NEAR(Box().LocalEulerAngles().y, 10, 1e-2f) << "through 0, not back through 180";
    EXPECT_NEAR(Other().LocalScale().x, 1 + 2 * 0.25f, 1e-4f) << "in-quad at half time";
}

TEST_F(Tweening, CustomCurveWeightsMayOvershoot) {
    // The middle key gives weight 2 at half time, so x is 0 + 10 * 2 = 20. The weight is not
    // limited to 0..1, and the last key's weight of 1 brings x back to the end value.
    const tf::AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}});
    Tweens::Move(Box(), {10, 0, 0}, 0.2f, true).SetEase(bump);
    Frames(5);
    EXPECT_NEAR(X(), 20, 1e-3f);
    Frames(5);
    EXPECT_EQ(X(), 10);
}

TEST_F(Tweening, GenericValuesAndColours) {
    float volume = 0;
    tf::Color tint{1, 1, 1, 1};
    // The getter supplies the start value and the setter receives each step, so any value can be
    // tweened; the box is only the tween's target. Both tweens share that target and run side by
    // side.
    Tweens::To(Box(), [&] { return volume; }, [&](float v) { volume = v; }, 1.0f, 0.2f);
    Tweens::To(Box(), [&] { return tint; }, [&](const tf::Color& c) { tint = c; }, tf::Color{0, 0.5f, 1, 0}, 0.2f);
    Frames(5);
    EXPECT_NEAR(volume, 0.5f, 1e-4f);
    EXPECT_NEAR(tint.g, 0.75f, 1e-4f);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4f);
}

TEST(Eases, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, which relies on its values running from 0 to kEaseCount - 1
    // without gaps.
    for (int i = 0; i < tf::kEaseCount; ++i) {
        const auto ease = static_cast<tf::Ease>(i);
        const auto name = tf::ToJson(ease).get<std::string>();
        EXPECT_NEAR(tf::EaseWeight(ease, 0), 0, 1e-6f) << name;
        EXPECT_NEAR(tf::EaseWeight(ease, 1), 1, 1e-6f) << name;
        EXPECT_NEAR(tf::EaseWeight(ease, -1), 0, 1e-6f) << name << " clamps progress";
        EXPECT_NEAR(tf::EaseWeight(ease, 2), 1, 1e-6f) << name << " clamps progress";
    }
    EXPECT_NEAR(tf::EaseWeight(tf::Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(tf::EaseWeight(tf::Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
    // Only progress is clamped, not the weight: inside the range a weight may fall below 0.
    EXPECT_LT(tf::EaseWeight(tf::Ease::InBack, 0.2f), 0) << "back pulls back first";
}

TEST_F(Tweening, SteadyStateFramesDoNotAllocate) {
    // Endless loops keep all hundred tweens alive throughout the measurement, with targets, loop
    // types and eases mixed so that different paths are stepped.
    for (int i = 0; i < 100; ++i)
        Tweens::Move(i % 2 ? Box() : Other(), {1, 2, 3}, 0.5f, true)
            .SetLoops(-1, static_cast<LoopType>(i % 3))
            .SetEase(static_cast<tf::Ease>(i % tf::kEaseCount));
    Frames(3);  // warm up the runtime's own buffers
    const long before = tfcount::Allocations();
    // Ensure runs after the count was taken, so fetching the existing system must not allocate
    // either.
    auto& system = tf::TweenSystem::Ensure();
    // Stepping the system directly leaves the rest of the frame out of the count. Fifty steps are
    // 1 s, two full passes, so the turn from one pass to the next is measured too.
    for (int i = 0; i < 50; ++i) system.Step(0.02f);
    EXPECT_EQ(tfcount::Allocations(), before);
}

}  // namespace
}  // namespace tftest
