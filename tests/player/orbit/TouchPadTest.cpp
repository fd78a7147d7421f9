// The touch pad through real pointer routing: output per drag, resting and lifting, a second
// finger on the pad, and the tracked finger found by its pointer id when another finger lifts.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "player/orbit/OrbitFixture.h"

namespace tftest {
namespace {

using tf::Input;
using tf::Vec2;
using tf::Vec3;

class TouchPadDrag : public OrbitFixture {
protected:
    void SetUp() override {
        OrbitFixture::SetUp();
        Load();
    }
    static constexpr Vec2 kOnPad{100, 300};
    static constexpr Vec2 kOffPad{700, 100};  // where the boost button would be
};

TEST_F(TouchPadDrag, OutputIsTheDragScaledBySensitivityPerShorterSide) {
    Input::QueueTouchDown(3, kOnPad);
    Frames(1);
    EXPECT_TRUE(Pad().IsDragging());
    EXPECT_EQ(Pad().PointerId(), 3);
    EXPECT_EQ(Pad().Output, Vec3(0));
    Input::QueueTouchMove(3, {180, 330});
    Frames(1);
    EXPECT_NEAR(Pad().Output.x, 60 * 80 / 600.0f, 1e-5f);
    EXPECT_NEAR(Pad().Output.y, 60 * 30 / 600.0f, 1e-5f);
    EXPECT_EQ(Pad().Output.z, 0);
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0)) << "a resting finger gives no output";
    Input::QueueTouchMove(3, {170, 330});
    Frames(1);
    EXPECT_LT(Pad().Output.x, 0);
    Input::QueueTouchMove(3, {900, 330});  // dragging on beyond the pad still counts
    Input::QueueTouchUp(3);
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0)) << "lifting clears the output before the orbit step";
    EXPECT_EQ(Pad().PointerId(), -1);
}

// A tenth of the shorter side turns by a tenth of the sensitivity, across and up, landscape and
// upright: the same thumb stroke turns as far whichever way the phone is held.
TEST_F(TouchPadDrag, AStrokeTurnsAlikeAcrossAndUpAndBothWaysUp) {
    for (const auto& [width, height] : {std::pair{800, 600}, {600, 800}, {2401, 1081}, {1081, 2401}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        tf::Screen::SetSize(width, height);
        const float stroke = static_cast<float>(std::min(width, height)) / 10;
        Input::QueueTouchDown(3, {50, 50});
        Frames(1);
        ASSERT_TRUE(Pad().IsDragging());
        Input::QueueTouchMove(3, {50 + stroke, 50 + stroke});
        Frames(1);
        EXPECT_NEAR(Pad().Output.x, 6, 1e-4f);
        EXPECT_NEAR(Pad().Output.y, 6, 1e-4f);
        Input::QueueTouchUp(3);
        Frames(1);
    }
}

TEST_F(TouchPadDrag, ASecondFingerTakesOverAndAnyLiftEndsTheDrag) {
    Input::QueueTouchDown(1, kOnPad);
    Frames(1);
    Input::QueueTouchDown(2, {300, 100});
    Frames(1);
    EXPECT_EQ(Pad().PointerId(), 2);
    Input::QueueTouchMove(2, {340, 100});
    Input::QueueTouchMove(1, {0, 0});
    Frames(1);
    EXPECT_NEAR(Pad().Output.x, 60 * 40 / 600.0f, 1e-5f) << "from where the new finger touched";
    EXPECT_NEAR(Pad().Output.y, 0, 1e-6f);
    Input::QueueTouchUp(1);
    Frames(1);
    EXPECT_FALSE(Pad().IsDragging());
    Input::QueueTouchMove(2, {380, 100});
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0));
}

TEST_F(TouchPadDrag, TracksItsFingerByIdWhenAnEarlierFingerLifts) {
    // The boost finger goes down first and lifts while the pad finger steers: the touch list
    // shifts, and looking the pad finger up by list place would freeze the drag (ids 0, 1) or
    // follow the boost finger (ids 1, 0).
    struct Case {
        int boostId, padId;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{4, 9}}) {
        Input::QueueTouchDown(c.boostId, kOffPad);
        Frames(1);
        Input::QueueTouchDown(c.padId, kOnPad);
        Frames(1);
        ASSERT_EQ(Pad().PointerId(), c.padId);
        Input::QueueTouchUp(c.boostId);
        Frames(1);
        Input::QueueTouchMove(c.padId, {140, 320});
        Frames(1);
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_NEAR(Pad().Output.x, 60 * 40 / 600.0f, 1e-5f) << "boost " << c.boostId << ", pad " << c.padId;
        EXPECT_NEAR(Pad().Output.y, 60 * 20 / 600.0f, 1e-5f) << "boost " << c.boostId << ", pad " << c.padId;
        Input::QueueTouchUp(c.padId);
        Frames(1);
    }
}

TEST_F(TouchPadDrag, DisablingEndsTheDrag) {
    Input::QueueTouchDown(0, kOnPad);
    Input::QueueTouchMove(0, {150, 300});
    Frames(1);
    Input::QueueTouchMove(0, {200, 300});
    Frames(1);
    ASSERT_GT(Pad().Output.x, 0);
    Pad().SetEnabled(false);
    EXPECT_EQ(Pad().Output, Vec3(0));
    EXPECT_FALSE(Pad().IsDragging());
}

TEST_F(TouchPadDrag, MouseMotionTurnsThePadLikeADragOnceTheClickCapturedIt) {
    Input::QueueMouseDelta({80, 30});
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0)) << "without mouse look the mouse is only a pointer";
    Input::QueueTouchDown(0, kOnPad);
    Frames(1);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None);
    Input::QueueTouchUp(0);
    Frames(1);

    Pad().mouseLook = true;
    Input::QueueTouchDown(3, kOnPad);  // a finger captures nothing
    Frames(1);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None);
    Input::QueueTouchUp(3);
    Input::QueueTouchDown(0, kOnPad);  // the mouse's click
    Frames(1);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::Locked);
    EXPECT_FALSE(tf::Cursor::Visible());
    Input::QueueTouchUp(0);
    Frames(1);

    Input::QueueMouseDelta({80, 30});
    Frames(1);
    EXPECT_NEAR(Pad().Output.x, 60 * 80 / 600.0f, 1e-5f) << "as a finger moved by the same pixels";
    EXPECT_NEAR(Pad().Output.y, 60 * 30 / 600.0f, 1e-5f);
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0)) << "a resting mouse gives no output";
    Pad().mouseSensitivity = 0.5f;
    Input::QueueMouseDelta({80, 0});
    Frames(1);
    EXPECT_NEAR(Pad().Output.x, 60 * 40 / 600.0f, 1e-5f);

    tf::Cursor::SetLockState(tf::CursorLockMode::None);  // the game released it (pause)
    Input::QueueMouseDelta({80, 0});
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0));

    // A panel that stops the game (a tutorial step) gets the pointer back, and clicks on the pad
    // behind it capture nothing until the game goes on.
    Input::QueueTouchDown(0, kOnPad);
    Frames(1);
    Input::QueueTouchUp(0);
    ASSERT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::Locked);
    tf::Time::SetTimeScale(0);
    Frames(1);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None);
    EXPECT_TRUE(tf::Cursor::Visible());
    Input::QueueTouchDown(0, kOnPad);
    Frames(1);
    Input::QueueTouchUp(0);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None);
    tf::Time::SetTimeScale(1);
    Input::QueueTouchDown(0, kOnPad);
    Frames(1);
    Input::QueueTouchUp(0);
    Pad().SetEnabled(false);
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None) << "a disabled pad lets go of the mouse";
}

TEST_F(TouchPadDrag, TheRightStickTurnsAtItsSpeedAndAddsToAFingerDrag) {
    Pad().stickLook = true;
    struct Case {
        float x, y, timeScale;
        Vec2 expected;  // output per frame
    } cases[] = {
        {1, 0, 1, {60 * 0.5f * kDt, 0}},  // half a screen per second at full deflection
        {0, -1, 1, {0, -60 * 0.5f * kDt}},
        {0.1f, 0.1f, 1, {0, 0}},  // inside the dead zone
        {1, 0, 0, {0, 0}},        // paused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " at " + std::to_string(c.timeScale));
        tf::Time::SetTimeScale(c.timeScale);
        Input::QueueAxis("RightStickX", c.x);
        Input::QueueAxis("RightStickY", c.y);
        Frames(2);
        EXPECT_NEAR(Pad().Output.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(Pad().Output.y, c.expected.y, 1e-5f);
    }
    tf::Time::SetTimeScale(1);
    Input::QueueAxis("RightStickX", 1);
    Input::QueueAxis("RightStickY", 0);
    Input::QueueTouchDown(3, kOnPad);
    Frames(1);
    Input::QueueTouchMove(3, {180, 300});
    Frames(1);
    EXPECT_NEAR(Pad().Output.x, 60 * 80 / 600.0f + 60 * 0.5f * kDt, 1e-5f);
    Input::QueueAxis("RightStickX", 0);
    Input::QueueTouchUp(3);
    Frames(1);
    EXPECT_EQ(Pad().Output, Vec3(0));
}

}  // namespace
}  // namespace tftest
