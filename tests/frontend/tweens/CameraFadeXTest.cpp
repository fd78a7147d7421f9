// The screen fader: end states of In, Out and InOut, dropped callbacks when a fade is replaced,
// the clamped curve weight, time scale 0, and the cover it builds for itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CameraFadeX.h"
#include "frontend/TweenComponents.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

using Korvo::Utils::CameraFadeX;

class Fader : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        RegisterFrontendTweenComponents(tf::ComponentRegistry::Instance());
        // A linear curve over 0..1 that keeps rising past 1, so the weight clamp shows.
        LoadScene(CanvasScene(Box("cover", "canvas", 0, 0, 800, 600) +
                              R"(, {"id": "fader", "components": [{"type": "CameraFadeX", "fadeImage": "@cover",
                                    "fadeColor": [0.2, 0.4, 0.6, 0.3],
                                    "fadeAnim": [{"time": 0, "value": 0, "outTangent": 1},
                                                 {"time": 2, "value": 2, "inTangent": 1}]}]})"));
        Frames(1);
    }
    CameraFadeX& Fade() { return Get<CameraFadeX>("fader"); }
    tf::Image& Cover() { return Get<tf::Image>("cover"); }
    float Alpha() { return Cover().GetColor().a; }
    bool CoverOn() { return Obj("cover").ActiveSelf(); }
    // Makes a callback that logs its name with the frame it ran in. The name is captured by copy
    // because the callback runs frames after the caller's temporary string is gone.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { log.push_back(what + " " + std::to_string(tf::Time::FrameCount())); };
    }
    std::vector<std::string> log;
};

TEST_F(Fader, IsTheSceneSingleton) { EXPECT_EQ(CameraFadeX::Instance(), &Fade()); }

TEST_F(Fader, InCoversTheScreenInTheFadeColour) {
    Fade().In(0.1f, false, Note("in"));
    EXPECT_NEAR(Alpha(), 0.2f, 1e-4f) << "the first step runs in the frame of the call";
    // One step ran inside the call, so two more frames give 3 x 0.2 = 0.6. The four after that go
    // past the end of the fade.
    Frames(2);
    EXPECT_NEAR(Alpha(), 0.6f, 1e-4f);
    Frames(4);
    EXPECT_EQ(Cover().GetColor(), (tf::Color{0.2f, 0.4f, 0.6f, 1})) << "the colour's own alpha is ignored";
    EXPECT_TRUE(CoverOn());
    ASSERT_EQ(log.size(), 1u);
    Frames(5);
    EXPECT_EQ(log.size(), 1u) << "called once";
}

TEST_F(Fader, EndStatesOfTheCover) {
    struct Case {
        bool fadeIn, disableImage;
        float alpha;
        bool coverOn;
    };
    // The direction alone sets the final alpha and disableImage alone sets whether the cover stays
    // active, so the four rows cover both choices independently.
    const Case cases[] = {{true, false, 1, true}, {true, true, 1, false}, {false, false, 0, true}, {false, true, 0, false}};
    for (const Case& c : cases) {
        Obj("cover").SetActive(false);  // a fade switches an inactive cover on first
        bool done = false;
        if (c.fadeIn)
            Fade().In(0.1f, c.disableImage, [&] { done = true; });
        else
            Fade().Out(0.1f, c.disableImage, [&] { done = true; });
        EXPECT_TRUE(CoverOn());
        // Eight frames are 0.16 s, longer than the 0.1 s fade, so the end state is settled
        // whichever frame finishes it.
        Frames(8);
        const std::string name = std::string(c.fadeIn ? "In" : "Out") + (c.disableImage ? " disabling" : "");
        EXPECT_TRUE(done) << name;
        EXPECT_NEAR(Alpha(), c.alpha, 1e-6f) << name << ": the weight is clamped although the curve goes on past 1";
        EXPECT_EQ(CoverOn(), c.coverOn) << name;
    }
}

TEST_F(Fader, ANewFadeDropsTheRunningOneAndStartsItsCurveAfresh) {
    Fade().In(0.2f, false, Note("in"));
    Frames(3);
    EXPECT_NEAR(Alpha(), 0.4f, 1e-4f);
    // The first step of the fade out also runs in the call: 0.02 / 0.2 = 0.1 of the curve, so
    // alpha is 1 - 0.1 = 0.9.
    Fade().Out(0.2f, true, Note("out"));
    EXPECT_NEAR(Alpha(), 0.9f, 1e-4f) << "from the start of its own curve, not from 0.4";
    Frames(12);
    ASSERT_EQ(log.size(), 1u);
    // The log entry ends in a frame number, so only its beginning is compared.
    EXPECT_EQ(log[0].rfind("out", 0), 0u) << "only the second fade's callback";
    EXPECT_FALSE(CoverOn());
}

TEST_F(Fader, InOutHoldsThenFadesBackAndFinishesOnce) {
    // Fades of 0.1 s around a 0.1 s hold take about 0.3 s. The checks after 5, 8 and 18 frames
    // fall on the full cover, inside the hold and past the end.
    Fade().InOut(0.1f, true, 0.1f, Note("inout"));
    Frames(5);
    EXPECT_NEAR(Alpha(), 1, 1e-5f);
    Frames(3);
    EXPECT_NEAR(Alpha(), 1, 1e-5f) << "holding";
    EXPECT_TRUE(CoverOn()) << "the inner fades never switch the cover off";
    EXPECT_TRUE(log.empty());
    Frames(10);
    EXPECT_NEAR(Alpha(), 0, 1e-5f);
    EXPECT_FALSE(CoverOn());
    ASSERT_EQ(log.size(), 1u);

    // Replacing an InOut during its hold drops its callback.
    log.clear();
    Fade().InOut(0.1f, false, 1, Note("dropped"));
    // Ten frames are 0.2 s, well inside the 1 s hold. The 80 frames after the replacement run
    // beyond the 1.2 s the InOut would have needed, so a callback that was still pending would
    // show up in the log.
    Frames(10);
    Fade().In(0.1f, false);
    Frames(80);
    EXPECT_TRUE(log.empty());
}

TEST_F(Fader, StandsStillAtTimeScaleZero) {
    Fade().In(0.1f, false);
    // The clock stops after the call has made its first step, which is why alpha rests at 0.2 and
    // not at 0.
    tf::Time::SetTimeScale(0);
    Frames(10);
    EXPECT_NEAR(Alpha(), 0.2f, 1e-4f);
    tf::Time::SetTimeScale(1);
    Frames(6);
    EXPECT_NEAR(Alpha(), 1, 1e-6f);
}

TEST_F(Fader, ANonPositiveDurationFinishesAtOnce) {
    bool done = false;
    Fade().In(0, false, [&] { done = true; });
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(Fader, WithoutAnImageItBuildsAFullScreenCover) {
    // This scene has neither a canvas nor an image, so whatever the fader shows it has to create
    // itself, in its default black.
    LoadScene(R"({"objects": [{"id": "lone", "components": [{"type": "CameraFadeX", "fadeAnim": "curve:Linear"}]}]})");
    auto& fade = Get<CameraFadeX>("lone");
    fade.In(0.1f, false);
    Frames(6);
    ASSERT_TRUE(fade.fadeImage);
    EXPECT_EQ(fade.fadeImage->GetColor(), (tf::Color{0, 0, 0, 1}));
    const auto rect = tf::ScreenRectOf(fade.fadeImage->GetSceneObject(), 800, 600);
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->width, 800);
    EXPECT_EQ(rect->height, 600);
    // The hit test at the middle of the screen must find the cover itself, which proves it takes
    // presses as well as being drawn.
    EXPECT_EQ(runtime->GetSubsystem<tf::UiSystem>()->HitTest({400, 300}), &fade.fadeImage->GetSceneObject())
        << "on top of the screen";
}

}  // namespace
}  // namespace tftest
