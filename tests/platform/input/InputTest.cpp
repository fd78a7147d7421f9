// Touches, keys, mouse motion and focus as the frame's input sees them, and input scripts that inject them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::Input;
using tf::Key;

// The three answers for one key, gathered so that a whole frame compares at once; the stream
// operator lets a failed comparison print them.
struct KeyPoll {
    bool held, down, up;
    friend bool operator==(const KeyPoll&, const KeyPoll&) = default;
};
std::ostream& operator<<(std::ostream& os, const KeyPoll& p) { return os << "{held " << p.held << ", down " << p.down << ", up " << p.up << "}"; }
// Reads the state BeginFrame last built, so events queued since then do not show yet.
KeyPoll Poll(Key k) { return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)}; }

TEST(Keys, OneFrameOfEventsAtATime) {
    // Input is static and outlives a test, so keys left down by an earlier one would show here.
    Input::Reset();
    struct Step {
        std::vector<std::pair<Key, bool>> events;
        // Each step starts from the state the one before left, so the order matters. The tap
        // inside one frame reports down and up together while held is already false; otherwise a
        // quick press would be lost.
        KeyPoll space;
    } steps[] = {
        {{{Key::Space, true}}, {true, true, false}},
        {{}, {true, false, false}},
        {{{Key::Space, true}}, {true, false, false}},  // key repeat is no new press
        {{{Key::Space, false}}, {false, false, true}},
        {{{Key::Space, false}}, {false, false, false}},  // an up without its down
        {{{Key::Space, true}, {Key::Space, false}}, {false, true, true}},  // a tap inside one frame
        {{{Key::F, true}}, {false, false, false}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (auto [key, down] : steps[i].events) Input::QueueKey(key, down);
        Input::BeginFrame();
        EXPECT_EQ(Poll(Key::Space), steps[i].space) << "step " << i;
    }
    // F went down in the last step without a release, while Space, pressed several times, must
    // have left no trace.
    EXPECT_EQ(Input::KeysDown(), std::vector<Key>{Key::F});
    EXPECT_FALSE(Input::GetKey(Key::None));
}

TEST(Keys, EscapeIsTheBackKeyAndLosingFocusLetsGoOfEveryKey) {
    Input::Reset();
    EXPECT_TRUE(Input::HasFocus());
    Input::QueueKey(Key::Escape, true);
    Input::QueueKey(Key::PadA, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::BackPressed());
    // Neither key has been released at this point. Losing focus ends both, and PadA reports an up
    // just as if it had been let go.
    Input::QueueFocus(false);
    Input::BeginFrame();
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_TRUE(Input::FocusLost());
    EXPECT_FALSE(Input::HasFocus());
    EXPECT_EQ(Poll(Key::PadA), (KeyPoll{false, false, true})) << "its release would never come";
    Input::QueueFocus(true);
    Input::BeginFrame();
    // Gained and lost hold for one frame; HasFocus is the lasting state.
    EXPECT_TRUE(Input::FocusGained());
    EXPECT_FALSE(Input::FocusLost());
    Input::QueueMouseDelta({3, 4});
    Input::QueueMouseDelta({1, -1});
    Input::BeginFrame();
    EXPECT_EQ(Input::MouseDelta(), tf::Vec2(4, 3)) << "a frame's motion adds up";
    // Motion belongs to a single frame, so a frame with nothing queued reads zero instead of
    // repeating the last delta.
    Input::BeginFrame();
    EXPECT_EQ(Input::MouseDelta(), tf::Vec2(0));
}

// Only real keys reach the frame: a code outside 1..KeyCount-1 from any source (a window's
// translation, a replay) is dropped rather than held as "None" or clamped onto the last key.
TEST(Keys, AQueuedKeyCodeOutsideTheKeysIsDropped) {
    using Kind = tf::QueuedInput::Kind;
    // The accepted range is tried at both ends and one past them: 0 is Key::None and KeyCount is
    // one more than the last key.
    const struct {
        int code;
        bool held;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {tf::KeyCount - 1, true}, {tf::KeyCount, false}, {tf::KeyCount + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Input::Reset();
        // The raw event is queued because it carries a plain integer, which can hold codes that no
        // Key names.
        Input::Queue({Kind::KeyDown, c.code, {}, {}, 0});
        Input::BeginFrame();
        const std::vector<Key> expected = c.held ? std::vector<Key>{static_cast<Key>(c.code)} : std::vector<Key>{};
        EXPECT_EQ(Input::KeysDown(), expected);
        EXPECT_FALSE(Input::GetKey(Key::None));
        // PadRightTrigger is the last key, so it may be held only for code KeyCount - 1. Clamping
        // KeyCount or KeyCount + 1 would make it appear for those as well.
        EXPECT_EQ(Input::GetKey(Key::PadRightTrigger), c.code == tf::KeyCount - 1) << "a code past the keys is clamped onto the last";
    }
}

// The fingers a frame lists, as "id phase" in list order.
std::string Fingers() {
    // Indexed by the phase's integer value, so the words must stay in the order of the
    // enumerators.
    static const char* const kPhase[] = {"began", "moved", "still", "ended", "canceled"};
    std::string s;
    for (const tf::Touch& t : Input::Touches())
        s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + " " + kPhase[static_cast<int>(t.phase)];
    return s;
}

TEST(Touches, FingersBeyondTheBoundAreIgnoredWithOneWarningAStretch) {
    // The finger numbers, counts and warning text below are written for a bound of ten; changing
    // the bound stops the build here instead of failing obscurely.
    static_assert(Input::MaximumTouches == 10);
    Input::Reset();
    tf::LogCapture log;
    const auto downs = [](int first, int last) {
        for (int id = first; id <= last; ++id) Input::QueueTouchDown(id, {float(id), 0});
    };
    struct Step {
        const char* what;
        std::function<void()> events;
        int count;
        const char* listed;  // the last fingers in the list
        int warnings;        // so far
    };
    // The steps build on each other. Finger 0 lifts in the second and still counts for that frame,
    // as ended, so the count stays 10. In the third its place goes to 20, and refusing 21 opens a
    // new stretch with a second warning. The 20000 fingers of the last step meet a full list in
    // that same stretch and add no warning.
    const std::vector<Step> steps = {
        {"twelve land: the first ten are listed", [&] { downs(0, 11); }, 10, "8 began 9 began", 1},
        {"the ignored ones move and lift unseen; one listed finger lifts",
         [] {
             Input::QueueTouchMove(10, {5, 5});
             Input::QueueTouchUp(11);
             Input::QueueTouchUp(0);
         },
         10, "8 still 9 still", 1},
        {"a place is free again: the next finger is listed, the one after is refused anew", [&] { downs(20, 21); }, 10,
         "9 still 20 began", 2},
        {"a storm of fingers in one frame lists none", [&] { downs(100, 20099); }, 10, "9 still 20 still", 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.events();
        Input::BeginFrame();
        EXPECT_EQ(Input::TouchCount(), step.count);
        const std::string fingers = Fingers();
        // Compares only the end of the list. The length is limited to what is there, because a
        // shorter list would otherwise make the unsigned start wrap around and substr throw
        // instead of the check failing readably.
        EXPECT_EQ(fingers.substr(fingers.size() - std::min(fingers.size(), std::string(step.listed).size())), step.listed)
            << fingers;
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "input: 10 fingers are down; finger"), step.warnings);
        // Finger 10 was refused when it landed and is not taken in later, even when a place comes
        // free while it is still down.
        EXPECT_EQ(Input::FindTouch(10), nullptr);
    }
    // Ten fingers are still down here and would carry over into the next test.
    Input::Reset();
}

// The script is a subsystem driven by the runtime's frames, so these tests need the fixture and
// not just Input.
class ScriptedKeys : public RuntimeFixture {};

TEST_F(ScriptedKeys, KeysMouseMotionAndFocusPlayBackFrameByFrame) {
    // Space is held for frames 2 to 4. PadStart gives no length and lasts one frame, down in 3 and
    // up in 4. The mouse motion is a total spread over its frames: (90, -30) over 3 is (30, -10)
    // in each of 4, 5 and 6.
    runtime->AddSubsystem(tf::InputScript::Parse(R"({"events": [
        {"frame": 2, "key": "Space", "frames": 3},
        {"frame": 3, "key": "PadStart"},
        {"frame": 4, "mouse": [90, -30], "frames": 3},
        {"frame": 6, "focus": false},
        {"frame": 8, "key": "back"}]})", "script.json"));
    std::vector<std::string> seen;
    // Counts from 1 to match the frame numbers in the script.
    for (int frame = 1; frame <= 8; ++frame) {
        Frames(1);
        std::string s = std::to_string(frame) + ":";
        if (Input::GetKey(Key::Space)) s += " space";
        if (Input::GetKeyDown(Key::PadStart)) s += " start-down";
        if (Input::GetKeyUp(Key::PadStart)) s += " start-up";
        if (Input::MouseDelta() != tf::Vec2(0)) s += " mouse " + std::to_string(int(Input::MouseDelta().x)) + "," + std::to_string(int(Input::MouseDelta().y));
        if (Input::FocusLost()) s += " focus-lost";
        if (Input::BackPressed()) s += " back";
        seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:", "2: space", "3: space start-down", "4: space start-up mouse 30,-10",
                                              "5: mouse 30,-10", "6: mouse 30,-10 focus-lost", "7:", "8: back"}));
}

TEST(InputScriptKeys, BadKeyEventsAreRefusedWithTheirPlace) {
    struct Case {
        const char* event;
        // Where the message must place the error: the event's index and the field at fault.
        const char* where;
    } cases[] = {{R"({"frame": 1, "key": "Spacebar"})", "events[0].key"},
                 {R"({"frame": 1, "key": 32})", "events[0].key"},
                 {R"({"frame": 1, "key": "None"})", "events[0].key"},
                 {R"({"frame": 1, "key": "F", "frames": 0})", "events[0].frames"},
                 {R"({"frame": 1, "key": "back", "frames": 2})", "events[0].frames"},
                 {R"({"frame": 1, "mouse": [1]})", "events[0].mouse"},
                 {R"({"frame": 1, "mouse": [1, 2], "x": 3})", "events[0].x"},
                 {R"({"frame": 1, "focus": "no"})", "events[0].focus"}};
    for (const Case& c : cases) {
        try {
            tf::InputScript::Parse(std::string(R"({"events": [)") + c.event + "]}", "s.json");
            // Reached only when Parse did not throw. It records a failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << c.event << " was accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.event << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace tftest
