// The frame-rate overlay: the truncated rate, the label's rectangle and style, pausing.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "frontend/FPSCounterX.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/ImmediateGui.h"

namespace tftest {
namespace {

class FPSOverlay : public ::testing::Test {
protected:
    void Start(float frameDuration, int width = 1920, int height = 1080) {
        // Input and the label list are static and outlast a runtime, so what an earlier test left
        // is cleared before the new one starts.
        tf::Input::Reset();
        tf::ImmediateGui::Clear();
        tf::RuntimeOptions options;
        // A fixed duration makes the measured rate independent of the machine's speed.
        options.fixedFrameDuration = frameDuration;
        options.screen = {width, height};
        runtime = std::make_unique<tf::Runtime>(options);
        counter = runtime->CreateObject("fps").AddComponent<Korvo::Utils::FPSCounterX>();
        counter->showFPS = true;
        counter->fontSize = 30;
        counter->anchor = tf::TextAnchor::UpperRight;
        counter->TextColor = {1, 1, 0, 1};
        counter->rect = {5, 5, 5, 5};  // replaced before the first frame
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame();
    }
    std::unique_ptr<tf::Runtime> runtime;
    // Owned by the runtime's object, so it dangles once the runtime is reset.
    Korvo::Utils::FPSCounterX* counter = nullptr;
};

TEST_F(FPSOverlay, DrawsTheTruncatedRateInATopStrip) {
    // A rate of 59.7 tells truncation from rounding: the label must read 59, not 60.
    Start(1.0f / 59.7f);
    Frames(3);
    ASSERT_EQ(tf::ImmediateGui::Labels().size(), 1u);
    const tf::GuiLabel& label = tf::ImmediateGui::Labels()[0];
    EXPECT_EQ(label.text, "FPS : 59");
    EXPECT_EQ(label.rect, (tf::Rect{0, 0, 1920, 21}));
    EXPECT_EQ(label.style.fontSize, 30);
    EXPECT_EQ(label.style.alignment, tf::TextAnchor::UpperRight);
    EXPECT_EQ(label.style.textColor, (tf::Color{1, 1, 0, 1}));

    counter->fontSize = 50;  // later changes do not reach the label
    Frames(1);
    EXPECT_EQ(tf::ImmediateGui::Labels()[0].style.fontSize, 30);
}

TEST_F(FPSOverlay, RectangleHeightIsTwoPercentWithTheFractionDropped) {
    // Two percent of the height, cut to a whole number: 1080 gives 21.6 and so 21, 720 gives 14.4
    // and so 14, 49 gives 0.98 and so 0. A height of 50 is the edge, where the result must reach
    // 1.
    struct Case {
        int width, height;
        float expected;
    } cases[] = {{1920, 1080, 21}, {1280, 720, 14}, {800, 49, 0}, {640, 50, 1}};
    for (const Case& c : cases) {
        Start(0.02f, c.width, c.height);
        Frames(1);
        EXPECT_EQ(counter->rect, (tf::Rect{0, 0, static_cast<float>(c.width), c.expected})) << c.width << "x" << c.height;
        // Destroyed before the next Start, because assigning a new runtime would construct it
        // while the old one still lived.
        runtime.reset();
    }
}

TEST_F(FPSOverlay, HiddenWhilePausedOrSwitchedOff) {
    Start(0.02f);
    Frames(2);
    // The number of the last frame that drew a label. It stays at 2 through paused frames 3 and 4,
    // then jumps to 5 on resuming.
    EXPECT_EQ(tf::ImmediateGui::LabelsFrame(), 2);
    tf::Time::SetTimeScale(0);
    Frames(2);
    EXPECT_EQ(tf::ImmediateGui::LabelsFrame(), 2) << "no label while the game is paused";
    tf::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(tf::ImmediateGui::LabelsFrame(), 5);
    EXPECT_EQ(tf::ImmediateGui::Labels()[0].text.rfind("FPS : ", 0), 0u);
    counter->showFPS = false;
    Frames(1);
    EXPECT_EQ(tf::ImmediateGui::LabelsFrame(), 5);
}

TEST_F(FPSOverlay, ANearlyStoppedClockDoesNotOverflowTheRate) {
    Start(0.02f);
    // A step of 0.02 s becomes 2e-14 s, a rate of about 5e13 against an int's limit of about
    // 2.1e9. Converting such a float to int is undefined, so the expected text is the limit
    // itself.
    tf::Time::SetTimeScale(1e-12f);  // not paused, but 1 / smoothed duration is far beyond an int
    Frames(60);
    ASSERT_EQ(tf::ImmediateGui::LabelsFrame(), 60);
    EXPECT_EQ(tf::ImmediateGui::Labels()[0].text, "FPS : " + std::to_string(std::numeric_limits<int>::max()));
}

TEST_F(FPSOverlay, TheDefaultColourIsTransparent) {
    // Built directly, since Start overwrites the very fields whose defaults are checked.
    Korvo::Utils::FPSCounterX fresh;
    EXPECT_EQ(fresh.TextColor, (tf::Color{0, 0, 0, 0}));
    EXPECT_FALSE(fresh.showFPS);
    EXPECT_EQ(fresh.fontSize, 20);
    EXPECT_EQ(fresh.anchor, tf::TextAnchor::UpperLeft);
}

}  // namespace
}  // namespace tftest
