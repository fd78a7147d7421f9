// Touch buttons: frame-based down/up through real pointer routing, the fade tint, and input
// scripts that press, hold and drag objects by id.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/TouchButton.h"
#include "player/TouchButtonFade.h"
#include "../../platform/ui/UiFixture.h"

namespace tftest {
namespace {

// Drives touch buttons with queued touches, keys and scripted gestures and compares the polled
// state frame by frame. Queued input is taken in when Frames runs, so the number of frames between
// an event and a check is part of what is tested: the held state changes in the frame the event
// arrives, the down and up edges show one frame later. The fixture loads an attack button with a
// fade and a touch pad that records pointer events. Poll bundles the three answers for one
// comparison, while ButtonReader asks from inside the update. The last test only parses scripts
// and needs no runtime.
struct Poll {
    bool held, down, up;
    friend bool operator==(const Poll&, const Poll&) = default;
};
// GoogleTest finds this operator through the namespace of Poll and prints both values with it when
// a comparison fails.
std::ostream& operator<<(std::ostream& os, const Poll& p) { return os << "{held " << p.held << ", down " << p.down << ", up " << p.up << "}"; }

// Polls a button in its own update, ordered before every other component.
class ButtonReader : public tf::Component {
    TF_COMPONENT(ButtonReader)
public:
    static constexpr int ExecutionOrder = -100;
    // Must be set before the first frame after creation, as OnUpdate uses it without a null check.
    TouchButton* button = nullptr;
    bool held = false, sawUp = false;

protected:
    void OnUpdate() override {
        held = button->GetButton();
        // Latched, because the up edge lasts one frame and the test looks only after its frames
        // have run.
        sawUp = sawUp || button->GetButtonUp();
    }
};

class TouchButtons : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Both types have to be registered before LoadScene, which creates components from the
        // type names in the JSON.
        tf::ComponentRegistry::Instance().Register<TouchButton>();
        tf::ComponentRegistry::Instance().Register<TouchButtonFade>();
        LoadScene(CanvasScene(Box("attack", "canvas", 600, 0, 200, 200,
                                  R"(, {"type": "TouchButton"}, {"type": "TouchButtonFade", "defaultColor": [1, 1, 1, 0.5]})") +
                              "," + Box("touchPad", "canvas", 0, 0, 300, 300, kProbe)));
    }
    TouchButton& Button() { return Get<TouchButton>("attack"); }
    Poll Read() { return {Button().GetButton(), Button().GetButtonDown(), Button().GetButtonUp()}; }
    const std::string kProbe = R"(, {"type": "PointerProbe"})";
    // Centre of the attack box, which covers x 600..800 and y 0..200 and so stays clear of the
    // touch pad at x 0..300.
    static constexpr tf::Vec2 kAttack{700, 100};
};

TEST_F(TouchButtons, DownAndUpAreReportedInTheFrameAfterTheEvent) {
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, false})) << "nothing before the first press";
    tf::Input::QueueTouchDown(0, kAttack);
    Frames(1);  // the down arrives in this frame
    EXPECT_EQ(Read(), (Poll{true, false, false}));
    Frames(1);
    EXPECT_EQ(Read(), (Poll{true, true, false}));
    EXPECT_EQ(Read(), (Poll{true, true, false})) << "polling again gives the same answer";
    // The down edge is gone after a single frame although the finger stays on the button.
    Frames(1);
    EXPECT_EQ(Read(), (Poll{true, false, false}));
    tf::Input::QueueTouchUp(0);
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, false}));
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, true}));
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, false}));
}

TEST_F(TouchButtons, PressAndReleaseInOneFrame) {
    tf::Input::QueueTouchDown(4, kAttack);
    tf::Input::QueueTouchUp(4);
    // The first frame takes in both events, the second shows both edges. The button never reads as
    // held, yet the press is not lost.
    Frames(2);
    EXPECT_EQ(Read(), (Poll{false, true, true}));
}

TEST_F(TouchButtons, DisablingAHeldButtonReleasesIt) {
    tf::Input::QueueTouchDown(0, kAttack);
    Frames(2);
    Button().SetEnabled(false);
    // Letting go takes effect at once, with no frame in between; the up edge still waits for the
    // next frame.
    EXPECT_FALSE(Button().GetButton());
    Frames(1);
    EXPECT_TRUE(Button().GetButtonUp());
}

TEST_F(TouchButtons, BoundKeysHoldTheButtonAsAFingerDoes) {
    Button().keys = {tf::Key::Space, tf::Key::PadRightTrigger};
    using K = tf::Key;
    // Each step queues its keys, runs one frame and then polls. An empty list just lets a frame
    // pass, which is where the edges of the step before show up.
    struct Step {
        std::vector<std::pair<K, bool>> keys;
        Poll expected;
    } steps[] = {
        {{{K::Space, true}}, {true, false, false}},
        {{}, {true, true, false}},
        {{{K::PadRightTrigger, true}}, {true, false, false}},  // a second bound key is no new press
        {{{K::Space, false}}, {true, false, false}},           // still held by the trigger
        {{{K::PadRightTrigger, false}}, {false, false, false}},
        {{}, {false, false, true}},
        {{{K::Space, true}, {K::Space, false}}, {false, false, false}},  // a tap inside one frame
        {{}, {false, true, true}},
        {{{K::F, true}}, {false, false, false}},  // not bound
        {{}, {false, false, false}},
    };
    Frames(1);
    for (size_t i = 0; i < std::size(steps); ++i) {
        for (auto [key, down] : steps[i].keys) tf::Input::QueueKey(key, down);
        Frames(1);
        EXPECT_EQ(Read(), steps[i].expected) << "step " << i;
    }

    // Disabling lets go of a held key's press; enabled again, the key must be pressed anew.
    tf::Input::QueueKey(K::Space, true);
    // One frame for the press to arrive and one for its down edge, so the poll after the switch
    // sees only what the switch caused.
    Frames(2);
    Button().SetEnabled(false);
    // The key is still down at this point. Without the rule that it must be pressed anew, the
    // button would read as held again two checks later.
    Button().SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, true}));
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, false}));
    tf::Input::QueueKey(K::Space, false);
    // Release and new press arrive in the same frame. The button was not held by then, so the poll
    // shows a down edge and no up edge.
    tf::Input::QueueKey(K::Space, true);
    Frames(2);
    EXPECT_EQ(Read(), (Poll{true, true, false}));
}

TEST_F(TouchButtons, APanelsShadeKeepsTheKeysOffButLetsAHeldKeyGo) {
    Button().keys = {tf::Key::Space};
    auto& shade = tf::CreateObject("shade", &Obj("canvas").GetTransform());
    auto* rect = shade.AddComponent<tf::UiTransform>();
    rect->anchorMin = {0, 0};
    // Anchored to the canvas's opposite corners, the shade covers the whole canvas and with it the
    // attack button.
    rect->anchorMax = {1, 1};
    shade.AddComponent<tf::Image>();
    Frames(1);
    tf::Input::QueueKey(tf::Key::Space, true);
    Frames(2);
    EXPECT_EQ(Read(), (Poll{false, false, false})) << "under the shade the key presses nothing";
    shade.SetActive(false);
    Frames(1);
    EXPECT_EQ(Read(), (Poll{false, false, false})) << "a key held from before needs a new press";
    tf::Input::QueueKey(tf::Key::Space, false);
    tf::Input::QueueKey(tf::Key::Space, true);
    Frames(2);
    ASSERT_EQ(Read(), (Poll{true, true, false}));
    // The shade returns while the key holds the button and before the release is queued, so the
    // release has to get through a covered button.
    shade.SetActive(true);
    tf::Input::QueueKey(tf::Key::Space, false);
    Frames(2);
    EXPECT_EQ(Read(), (Poll{false, false, true})) << "a panel that opens under a held key still lets it go";
}

TEST_F(TouchButtons, AKeyPressPolledBeforeTheButtonUpdatesGivesTheSameAnswer) {
    // The shark reads its buttons in its own update, which may run before the button's.
    Button().keys = {tf::Key::F};
    auto& reader = *tf::CreateObject("reader").AddComponent<ButtonReader>();
    reader.button = &Button();
    Frames(1);
    tf::Input::QueueKey(tf::Key::F, true);
    // The reader polls ahead of the button's own update, in the very frame the key arrives, and
    // must already see it held.
    Frames(1);
    EXPECT_TRUE(reader.held);
    tf::Input::QueueKey(tf::Key::F, false);
    // The release arrives in the first frame and its up edge shows in the second.
    Frames(2);
    EXPECT_TRUE(reader.sawUp);
}

TEST_F(TouchButtons, TheFadeTintsOnlyInTheFramesAfterPressAndRelease) {
    auto& image = Get<tf::Image>("attack");
    auto& fade = Get<TouchButtonFade>("attack");
    Frames(1);
    EXPECT_EQ(image.GetColor(), (tf::Color{1, 1, 1, 0.5f})) << "the default colour before the first frame";
    tf::Input::QueueTouchDown(0, kAttack);
    // The tint follows the down edge, so it needs the frame after the one in which the touch
    // arrives.
    Frames(2);
    EXPECT_EQ(image.GetColor(), fade.pressedColor);
    image.SetColor({1, 0, 0, 1});  // other code's colour stays until the release
    Frames(3);
    EXPECT_EQ(image.GetColor(), (tf::Color{1, 0, 0, 1}));
    tf::Input::QueueTouchUp(0);
    Frames(2);
    // The release writes the default colour over the red set above; the fade does not bring back
    // what was there before the press.
    EXPECT_EQ(image.GetColor(), (tf::Color{1, 1, 1, 0.5f}));

    // Works without a frame and changes both places: the alpha of 0.5 from the scene becomes 1 in
    // the image and in defaultColor itself.
    fade.SetEnabled(false);
    EXPECT_EQ(image.GetColor(), (tf::Color{1, 1, 1, 1})) << "disabling makes the default opaque";
    EXPECT_EQ(fade.defaultColor, (tf::Color{1, 1, 1, 1}));
}

TEST_F(TouchButtons, InputScriptsPressHoldAndDragObjectsById) {
    runtime->AddSubsystem(tf::InputScript::Parse(R"({"events": [
        {"frame": 2, "press": "attack"},
        {"frame": 10, "hold": "attack", "frames": 5},
        {"frame": 20, "drag": "touchPad", "to": [400, -100], "frames": 4},
        {"frame": 30, "press": "nowhere"}]})", "script.json"));
    std::vector<long> downs, ups;
    // No frame has run before the loop, so its counter equals the script's frame number. The press
    // of frame 2 shows its down edge in 3, the hold of frame 10 in 11. Stopping at 18 leaves both
    // gestures finished and the drag of frame 20 not yet begun.
    for (int frame = 1; frame <= 18; ++frame) {
        Frames(1);
        if (Button().GetButtonDown()) downs.push_back(frame);
        if (Button().GetButtonUp()) ups.push_back(frame);
    }
    EXPECT_EQ(downs, (std::vector<long>{3, 11}));
    EXPECT_EQ(ups, (std::vector<long>{4, 16}));  // press: up in frame 3; hold: up in frame 15

    // The drag starts at the pad's centre and ends 400 px to the right, outside the pad: the pad
    // still gets the up, and no click.
    Frames(2);  // frame 20: down
    // The script's drag uses touch id 10, which is also the id the pad records below.
    const tf::Touch* touch = tf::Input::FindTouch(10);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->position, tf::Vec2(150, 150));
    Frames(4);  // frames 21..24 move
    // "to" is an offset from the start and not a target point: (150, 150) + (400, -100) = (550,
    // 50).
    EXPECT_EQ(tf::Input::FindTouch(10)->position, tf::Vec2(550, 50));
    Frames(1);  // frame 25: up
    EXPECT_EQ(Get<PointerProbe>("touchPad").events, (std::vector<std::string>{"down 10", "up 10"}));

    tf::LogCapture log;
    // Runs frames 26 to 31, past the press on the unknown id in frame 30. It must log one error
    // and let the run go on.
    Frames(6);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "input: no active object \"nowhere\""), 1);
}

TEST(InputScriptGestures, BadGesturesAreRefusedWithTheirPlace) {
    // Pairs one faulty event with the path its error message must contain. A fault in a single
    // setting is blamed on that setting; two gestures in one event are blamed on the event as a
    // whole.
    struct Case {
        const char* event;
        const char* where;
    } cases[] = {{R"({"frame": 1, "press": 3})", "events[0].press"},
                 {R"({"frame": 1, "hold": "a"})", "events[0].frames"},
                 {R"({"frame": 1, "hold": "a", "frames": 0})", "events[0].frames"},
                 {R"({"frame": 1, "drag": "a", "frames": 2, "to": [1]})", "events[0].to"},
                 {R"({"frame": 1, "press": "a", "frames": 2})", "events[0].frames"},
                 {R"({"frame": 1, "press": "a", "hold": "b", "frames": 2})", "events[0]"}};
    for (const Case& c : cases) {
        try {
            // The event is wrapped as the only entry of the list, hence the index 0 in the
            // expected paths.
            tf::InputScript::Parse(std::string(R"({"events": [)") + c.event + "]}", "s.json");
            // Reached only if Parse did not throw.
            ADD_FAILURE() << c.event << " was accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.event << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace tftest
