// The window's events as the runtime's input: made-up SDL events through the translator.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace {

using tf::Input;
using tf::Key;
using tf::Vec2;

// Feeds hand-built SDL events to the translator and reads the outcome through the static Input,
// with no window involved. Events pile up through Send until BeginFrame makes them one frame's
// input. The cursor lock decides what a mouse button means: a touch while the cursor is free, a
// key while it is locked. Input is shared by the whole process, so it is reset on both sides of
// each test.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // The first pair scales points to pixels and the second is the size in pixels, whose height
    // flips y: a click at (50, 100) becomes (100, 200) from the top, which is (100, 600 - 200) =
    // (100, 400) from the bottom.
    void Send(SDL_Event e) { input.Handle(e, {2, 2}, {800, 600}); }  // a high-DPI window of 400x300 points
    void Mouse(Uint32 type, Uint8 button, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        Send(e);
    }
    void Motion(int x, int y, int dx, int dy, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        e.motion.state = state;
        Send(e);
    }
    void Pad(Uint32 type, Uint8 what, Sint16 value = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the event type may be filled
        // in; axis and button events lay out their fields differently.
        if (type == SDL_CONTROLLERAXISMOTION) {
            e.caxis.axis = what;
            e.caxis.value = value;
        } else {
            e.cbutton.button = what;
        }
        Send(e);
    }
    tf::SdlInput input{false};
};

TEST_F(SdlEvents, TheMouseIsTouchZeroUntilTheCursorIsLocked) {
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 100);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 400)) << "pixels from the bottom left";

    // The click captured the cursor (the pad did): motion turns into deltas, y up.
    tf::Cursor::SetLockState(tf::CursorLockMode::Locked);
    // The relative motion (10, 5) doubles to (20, 10) pixels and y turns over, giving (20, -10).
    // The absolute position (60, 90) would have moved the touch to (120, 420) had it been
    // followed.
    Motion(60, 90, 10, 5, SDL_BUTTON_LMASK);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 400)) << "the touch stays where it went down";
    EXPECT_EQ(Input::MouseDelta(), Vec2(20, -10));
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Input::BeginFrame();
    // The press was reported as a touch before the lock, so its release has to end that touch.
    // Reported as a key-up instead, it would leave the touch down for good.
    EXPECT_EQ(Input::GetTouch(0).phase, tf::TouchPhase::Ended) << "the capturing click comes up as it went down";
    EXPECT_FALSE(Input::GetKeyUp(Key::MouseLeft));

    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetKeyDown(Key::MouseLeft)) << "while locked the buttons are keys";
    EXPECT_TRUE(Input::GetKeyDown(Key::MouseRight));
}

TEST_F(SdlEvents, KeysAndGamepads) {
    auto key = [&](Uint32 type, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        Send(e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    key(SDL_KEYDOWN, SDL_SCANCODE_A);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::A));
    // A stays down from here on, which gives the focus loss at the end an axis to bring back to 0.
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    EXPECT_TRUE(Input::BackPressed());
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));

    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::PadStart));
    // SDL reports a stick pushed up as negative. The lowest value, -32768, is one larger in size
    // than the highest, 32767, yet the axis must come out as exactly 1.
    EXPECT_EQ(Input::GetAxis("RightStickY"), 1) << "pushed up is positive";
    EXPECT_NEAR(Input::GetAxis("RightStickX"), 0.5f, 1e-3f);

    // The trigger presses past half-way and lets go only below 0.3.
    const struct {
        Sint16 value;
        bool held;
    } trigger[] = {{12000, false}, {20000, true}, {12000, true}, {9000, false}, {32767, true}};
    // The order of the rows matters: 12000 is about 0.37, which does not press a released trigger
    // but keeps a pressed one held, while 9000 is about 0.27 and lets go. The last row leaves the
    // trigger held for the focus check below.
    for (const auto& t : trigger) {
        Pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, t.value);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetKey(Key::PadRightTrigger), t.held) << t.value;
    }

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Input::BeginFrame();
    EXPECT_TRUE(Input::FocusLost());
    EXPECT_FALSE(Input::GetKey(Key::PadRightTrigger));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // Start was pressed earlier and never sent a button-up, so it can count as newly down only
    // because losing the focus released it.
    Pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::PadStart)) << "after the focus came back a press is a press again";
}

}  // namespace
