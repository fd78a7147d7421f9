// The tween components on UI elements: the default single pass with its events, endless loops
// and the snap back on disable (every transform channel, local and world), re-enabling after
// completion, a target shared by two components, the image colour tween, world rotation and the
// capture/apply operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/TweenComponents.h"
#include "frontend/TweenImage.h"
#include "frontend/TweenPosition.h"
#include "frontend/TweenRotation.h"
#include "frontend/TweenScale.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

using tf::Vec3;

/// Receives the tween events bound in the scene.
class EventProbe : public tf::Component {
    TF_COMPONENT(EventProbe)
public:
    // The log is static so that the tests can read it without finding the probe, and it outlives
    // the scene that owns the probe. SetUp has to clear it, or events of an earlier test would be
    // counted.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    void Started() { Log().push_back("start " + std::to_string(tf::Time::FrameCount())); }
    void Ended() { Log().push_back("end " + std::to_string(tf::Time::FrameCount())); }
    // The scene binds events by method name, so these strings must match the "method" values in
    // kEvents.
    static void Reflect(tf::TypeBuilder<EventProbe>& t) {
        t.Method("Started", &EventProbe::Started);
        t.Method("Ended", &EventProbe::Ended);
    }
};

// Two JSON members without braces: a test appends them to a component's settings after a comma and
// closes the object itself.
const std::string kEvents =
    R"("OnTweenStart": [{"target": "@probe.EventProbe", "method": "Started"}],
       "OnTweenEnd": [{"target": "@probe.EventProbe", "method": "Ended"}])";

class TweenComponents : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        RegisterFrontendTweenComponents(tf::ComponentRegistry::Instance());
        tf::ComponentRegistry::Instance().Register<EventProbe>();
        EventProbe::Log().clear();
    }
    /// A canvas, the probe and a panel with these extra components (JSON after the Image).
    void Panel(const std::string& components) {
        // The probe is part of the scene in each test, so the "@probe" references in kEvents
        // resolve whichever components the panel gets.
        LoadScene(CanvasScene(R"({"id": "probe", "components": [{"type": "EventProbe"}]}, )" +
                              Box("panel", "canvas", 0, 0, 100, 100, components)));
    }
    tf::Transform& PanelT() { return Obj("panel").GetTransform(); }
    float X() { return PanelT().LocalPosition().x; }
    const std::vector<std::string>& Events() { return EventProbe::Log(); }
};

TEST_F(TweenComponents, ByDefaultOnePassFromStartToEndWithBothEvents) {
    Panel(R"(, {"type": "TweenPosition", "StartPos": [-5, 0, 0], "EndPos": [5, 0, 0], )" + kEvents + "}");
    // No frame has run yet: enabling alone puts the element at StartPos, while the start event
    // waits for the first frame.
    auto& tween = Get<TweenPosition>("panel");
    EXPECT_EQ(X(), -5) << "put at the start when enabled";
    EXPECT_EQ(tween.TargetUI.Get(), Obj("panel").GetComponent<tf::UiTransform>()) << "an empty target is the own element";
    // The default duration is 0.5 s, or 25 frames of 0.02 s. After 12 frames X is -5 + 10 x 0.24 /
    // 0.5 = -0.2, and 13 more reach the end.
    Frames(12);
    EXPECT_NEAR(X(), -5 + 10 * 12 * 0.02f / 0.5f, 1e-4f) << "linear";
    Frames(13);
    EXPECT_EQ(X(), 5);
    EXPECT_EQ(Events(), (std::vector<std::string>{"start 1", "end 25"}));

    // Disabling snaps back only while the tween is live. This one has finished, so the end value
    // must survive.
    tween.SetEnabled(false);
    EXPECT_EQ(X(), 5) << "a completed tween leaves the element at the end";
    tween.SetEnabled(true);
    EXPECT_EQ(X(), -5) << "and the next enable plays again from the start";
    Frames(25);
    EXPECT_EQ(X(), 5);
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(TweenComponents, EndlessLoopsRunUntilDisabledThenSnapBack) {
    Panel(R"(, {"type": "TweenPosition", "SetLoops": true, "loopType": "yoyo", "duration": 0.1,
                "StartPos": [0, 0, 0], "EndPos": [10, 0, 0], )" +
          kEvents + "}");
    // A pass lasts 5 frames and there and back lasts 10, so frame 203 is 3 frames into an outward
    // pass. A multiple of 10 would land on the start, where the snap back could not be told from
    // no movement.
    Frames(203);
    EXPECT_GT(X(), 0);
    EXPECT_EQ(Events(), std::vector<std::string>{"start 1"}) << "no end event for an endless loop";
    Get<TweenPosition>("panel").SetEnabled(false);
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(tf::Tweens::IsTweening(*Obj("panel").GetComponent<tf::UiTransform>()));
    Frames(5);
    EXPECT_EQ(X(), 0);
}

// Every channel of the transform tween: disabled mid-tween, the element is back at its start
// value and stays there. A world-space case sits under a moved and turned parent.
TEST_F(TweenComponents, EachTransformChannelSnapsBackWhenDisabledMidTween) {
    // Each case pairs a component with the reader for the channel it drives. Those with "Local"
    // false are read in world space, so a start value applied in the wrong space fails under the
    // moved canvas.
    const struct {
        const char* component;
        Vec3 (*read)(const tf::Transform&);
        Vec3 start;
    } cases[] = {
        {R"({"type": "TweenPosition", "StartPos": [1, 2, 3], "EndPos": [11, 2, 3], "duration": 1})",
         [](const tf::Transform& t) { return t.LocalPosition(); }, {1, 2, 3}},
        {R"({"type": "TweenPosition", "Local": false, "StartPos": [1, 2, 3], "EndPos": [11, 2, 3], "duration": 1})",
         [](const tf::Transform& t) { return t.Position(); }, {1, 2, 3}},
        {R"({"type": "TweenRotation", "StartValue": [0, 0, 10], "EndValue": [0, 0, 90], "duration": 1})",
         [](const tf::Transform& t) { return t.LocalEulerAngles(); }, {0, 0, 10}},
        {R"({"type": "TweenRotation", "Local": false, "StartValue": [0, 0, 10], "EndValue": [0, 0, 90], "duration": 1})",
         [](const tf::Transform& t) { return t.EulerAngles(); }, {0, 0, 10}},
        {R"({"type": "TweenScale", "StartValue": [1, 1, 1], "EndValue": [2, 3, 4], "duration": 1})",
         [](const tf::Transform& t) { return t.LocalScale(); }, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The calls stay balanced: the first TearDown closes the test's own SetUp, and the
        // framework's final TearDown closes the last one made here.
        TearDown();  // a fresh scene per case
        SetUp();
        Panel(std::string(", ") + c.component);
        Obj("canvas").GetTransform().SetLocalPosition({50, 20, 0});
        Obj("canvas").GetTransform().SetLocalEulerAngles({0, 0, 30});
        tf::Component* tween = nullptr;
        // The panel also carries its UiTransform and Image, so the tween is found by its type name
        // and the loop needs no type per case.
        for (const auto& component : Obj("panel").Components())
            if (component->TypeName().starts_with("Tween")) tween = component.get();
        ASSERT_NE(tween, nullptr);
        // The tween was first enabled while the canvas was still unturned and at its old place.
        // Running it again applies the world start value under the parent as it is now.
        tween->SetEnabled(false);
        tween->SetEnabled(true);  // starts again now that the parent is placed
        // Twenty frames are 0.4 of the 1 s duration: the position has moved 4 units, the rotation
        // has gone from 10 to 42 degrees and the scale is (1.4, 1.8, 2.2), all farther than 0.5
        // from the start.
        Frames(20);
        ASSERT_GT(glm::distance(c.read(PanelT()), c.start), 0.5f) << "under way";
        tween->SetEnabled(false);
        EXPECT_LT(glm::distance(c.read(PanelT()), c.start), 1e-3f) << "back at the start";
        EXPECT_FALSE(tf::Tweens::IsTweening(*Obj("panel").GetComponent<tf::UiTransform>()));
        // A tween that was still alive would write the channel again in these frames.
        Frames(5);
        EXPECT_LT(glm::distance(c.read(PanelT()), c.start), 1e-3f) << "and stays there";
    }
}

TEST_F(TweenComponents, DeactivatingTheElementStopsItsTween) {
    Panel(R"(, {"type": "TweenScale", "StartValue": [1, 1, 1], "EndValue": [2, 2, 2], "duration": 0.2, "delay": 0.1})");
    // The delay takes 5 of the 10 frames and the other 5 are half of the 0.2 s duration, hence
    // 1.5.
    Frames(10);
    EXPECT_NEAR(PanelT().LocalScale().x, 1.5f, 1e-3f) << "after its delay, half way";
    Obj("panel").SetActive(false);
    EXPECT_EQ(PanelT().LocalScale(), Vec3(1));
    EXPECT_EQ(tf::Tweens::Count(), 0);
}

TEST_F(TweenComponents, TwoComponentsOnOneElementShareItAsTarget) {
    Panel(R"(, {"type": "TweenPosition", "EndPos": [10, 0, 0], "duration": 1},
              {"type": "TweenScale", "StartValue": [1, 1, 1], "EndValue": [3, 3, 3], "duration": 1})");
    Frames(10);
    // Both tweens have the same UiTransform as target, and disabling one component kills what runs
    // on that target. Only the scale returns to its start; the position stays where it had got to.
    Get<TweenScale>("panel").SetEnabled(false);
    EXPECT_EQ(PanelT().LocalScale(), Vec3(1));
    const float x = X();
    Frames(10);
    EXPECT_EQ(X(), x) << "the position tween was killed with the scale tween";
    Get<TweenPosition>("panel").SetEnabled(false);
    EXPECT_EQ(X(), x) << "nothing live any more, so nothing snaps back";
}

TEST_F(TweenComponents, TweenImageFollowsItsCurveAndYoyosWhenLooping) {
    Panel(R"(, {"type": "TweenImage", "SetLoops": true, "loopCount": 2, "duration": 0.2, "animBehave": "curve:Linear",
                "StartValue": [1, 1, 1, 1], "EndValue": [1, 0, 0, 0], )" +
          kEvents + "}");
    auto& image = Get<tf::Image>("panel");
    // A pass is 10 frames. Frame 5 is half way out, frame 15 half way back and frame 20 the end of
    // the second pass, so the end event comes once, after the last pass.
    Frames(5);
    EXPECT_NEAR(image.GetColor().g, 0.5f, 1e-4f);
    Frames(10);
    EXPECT_NEAR(image.GetColor().a, 0.5f, 1e-4f) << "on its way back";
    Frames(5);
    EXPECT_EQ(image.GetColor(), (tf::Color{1, 1, 1, 1})) << "two yoyo passes end where they began";
    EXPECT_EQ(Events(), (std::vector<std::string>{"start 1", "end 20"}));
}

TEST_F(TweenComponents, TweenImageDisabledMidwayGetsItsStartColourBack) {
    Panel(R"(, {"type": "TweenImage", "animBehave": "curve:EaseInOut", "StartValue": [0, 0, 0, 1], "EndValue": [1, 1, 1, 1]})");
    Frames(12);
    EXPECT_GT(Get<tf::Image>("panel").GetColor().r, 0);
    Get<TweenImage>("panel").SetEnabled(false);
    EXPECT_EQ(Get<tf::Image>("panel").GetColor(), (tf::Color{0, 0, 0, 1}));
}

TEST_F(TweenComponents, WorldRotationUnderATurnedParent) {
    Panel(R"(, {"type": "TweenRotation", "Local": false, "WorkOnEnable": false, "duration": 0.2,
                "StartValue": [0, 0, 0], "EndValue": [0, 0, 90]})");
    // The parent is turned before the tween runs, so world and local angles differ by 30 degrees:
    // at the end 90 in world space is 60 locally.
    Obj("canvas").GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& tween = Get<TweenRotation>("panel");
    Frames(3);
    EXPECT_EQ(tf::Tweens::Count(), 0) << "WorkOnEnable false waits for ExecuteTween";
    tween.ExecuteTween();
    EXPECT_NEAR(PanelT().EulerAngles().z, 0, 1e-3f);
    Frames(5);
    EXPECT_NEAR(PanelT().EulerAngles().z, 45, 1e-2f);
    Frames(5);
    EXPECT_NEAR(PanelT().EulerAngles().z, 90, 1e-2f) << "in world space";
    EXPECT_NEAR(PanelT().LocalEulerAngles().z, 60, 1e-2f);
}

TEST_F(TweenComponents, CaptureAndApplyOperations) {
    // With WorkOnEnable false no tween writes the position, so the values captured and applied
    // below are the test's own.
    Panel(R"(, {"type": "TweenPosition", "WorkOnEnable": false, "TargetUI": "@panel"})");
    auto& tween = Get<TweenPosition>("panel");
    PanelT().SetLocalPosition({1, 2, 3});
    tween.SetStartValue();
    PanelT().SetLocalPosition({4, 5, 6});
    tween.SetEndValue();
    EXPECT_EQ(tween.StartPos, Vec3(1, 2, 3));
    EXPECT_EQ(tween.EndPos, Vec3(4, 5, 6));
    tween.ResetToInitialValue();
    EXPECT_EQ(PanelT().LocalPosition(), Vec3(1, 2, 3));
    tween.ResetToEndValue();
    EXPECT_EQ(PanelT().LocalPosition(), Vec3(4, 5, 6));

    // Enabling fills an empty target with the own element, but this operation does not, so the
    // position must stay at the end value.
    tween.TargetUI.Reset();
    tween.ResetToInitialValue();  // needs a target: does nothing without one
    EXPECT_EQ(PanelT().LocalPosition(), Vec3(4, 5, 6));
}

TEST_F(TweenComponents, SettingsRefuseBadValues) {
    // One bad setting per scene, so that a refusal of one cannot hide that another was accepted.
    // The error surfaces from loading the scene, before any tween runs.
    for (const char* bad : {R"("loopType": "bounce")", R"("easeType": "wobble")", R"("loopCount": -2)", R"("duration": -1)"}) {
        EXPECT_THROW(Panel(std::string(R"(, {"type": "TweenPosition", )") + bad + "}"), std::exception) << bad;
    }
}

}  // namespace
}  // namespace tftest
