// Keys that click UI buttons: only an active, interactable button, of several that bind the key
// only the one enabled last (the panel in front), and only one that a touch could reach.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

using tf::Input;
using tf::Key;

// The scene holds pause and resume, which both bind Escape and PadStart, and next, which binds
// Enter but starts non-interactable. Each listener appends its button's id to clicks, so the tests
// read both who was clicked and in what order.
class ButtonKeys : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Starts with a comma because it is spliced in behind another component in the object's
        // list.
        const std::string escape = R"(, {"type": "Button", "keys": ["Escape", "PadStart"]})";
        LoadScene(CanvasScene(Box("pause", "canvas", 0, 500, 100, 100, escape) + ", " +
                              R"({"id": "panel", "parent": "canvas", "active": false, "components": [{"type": "UiTransform"}]}, )" +
                              Box("resume", "panel", 300, 300, 200, 100, escape) + ", " +
                              Box("next", "canvas", 600, 0, 200, 100, R"(, {"type": "Button", "keys": ["Enter"], "interactable": false})")));
        // As the gameplay screens do: pausing shows the panel, resuming hides it.
        // The fixture outlives the scene, so each listener belongs to its own button.
        Get<tf::Button>("pause").AddListener(Get<tf::Button>("pause"), [this] {
            clicks.push_back("pause");
            Obj("panel").SetActive(true);
        });
        Get<tf::Button>("next").AddListener(Get<tf::Button>("next"), [this] { clicks.push_back("next"); });
        Frames(1);
    }
    // Press and release go into separate frames, so the key is up again on return and the next
    // Press counts as a new press, not as a key still held.
    void Press(Key key) {
        Input::QueueKey(key, true);
        Frames(1);
        Input::QueueKey(key, false);
        Frames(1);
    }
    std::vector<std::string> clicks;
};

TEST_F(ButtonKeys, TheKeyClicksTheActiveButtonInFront) {
    Press(Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause"}));
    ASSERT_TRUE(Obj("panel").ActiveInHierarchy());
    // Resume gets its listener here, once the panel is open. Hiding the panel in it is what lets
    // the later Escape reach pause again.
    Get<tf::Button>("resume").AddListener(Get<tf::Button>("resume"), [this] {
        clicks.push_back("resume");
        Obj("panel").SetActive(false);
    });

    Press(Key::PadStart);  // the pause button is still active under the panel
    // Both buttons bind PadStart and both are active, so a second "pause" in this list would mean
    // that the covered button answered too.
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(Obj("panel").ActiveInHierarchy());
    Press(Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "resume", "pause"})) << "the hidden resume button takes no keys";

    // The previous Escape reopened the panel, so this one clicks resume in its first frame, the
    // fourth click, and hides the panel. Pause is then the active button for Escape while the key
    // is still down; a repeat in the next two frames would make the count five or more.
    Input::QueueKey(Key::Escape, true);
    Frames(3);
    EXPECT_EQ(clicks.size(), 4u) << "held down, a key clicks once";
    Input::QueueKey(Key::Escape, false);
    Frames(1);
}

TEST_F(ButtonKeys, ANonInteractableButtonIgnoresItsKey) {
    // The listener was attached in SetUp, so an empty list means that no click happened, not that
    // nobody was listening.
    Press(Key::Enter);
    EXPECT_TRUE(clicks.empty());
    Get<tf::Button>("next").SetInteractable(true);
    Press(Key::Enter);
    EXPECT_EQ(clicks, (std::vector<std::string>{"next"}));
    Press(Key::Space);
    EXPECT_EQ(clicks.size(), 1u) << "an unbound key clicks nothing";
}


// A main menu in miniature: Play takes Enter; over it, what a panel may put there.
class KeysFollowTouches : public UiFixture {
protected:
    // Loads a fresh scene and resets the counter, so one test can build many cases. Play covers x
    // 300 to 500 and y 250 to 350, which puts its centre at (400, 300), the point that Tap uses.
    void Build(const std::string& over) {
        const std::string play = Box("play", "canvas", 300, 250, 200, 100, R"(, {"type": "Button", "keys": ["Enter", "PadA"]})");
        LoadScene(CanvasScene(play + (over.empty() ? "" : ", " + over)));
        plays = 0;
        Get<tf::Button>("play").AddListener(Get<tf::Button>("play"), [this] { ++plays; });
        Frames(1);
    }
    int plays = 0;
};

TEST_F(KeysFollowTouches, APanelsShadeBlocksTheKeysOfTheButtonsUnderIt) {
    const std::string shade = R"(, "raycastTarget": true, "color": [0, 0, 0, 0.9])";
    const struct {
        const char* what;
        std::string over;
        bool reaches;
        // Follows reaches unless a row gives its own value. The inner button does: it covers x 350
        // to 450 and y 275 to 325, so it takes the touch at the centre while the keys still click
        // play.
        bool touchReaches = reaches;  ///< a touch at its centre
    } cases[] = {
        {"nothing over it", "", true},
        {"a full-screen shade", Box("shade", "canvas", 0, 0, 800, 600, "", shade), false},
        {"a shade whose own buttons bind other keys",
         Box("quit", "canvas", 0, 0, 800, 600, "", shade) + ", " + Box("stay", "quit", 300, 100, 200, 80, R"(, {"type": "Button"})"),
         false},
        {"a shade that takes no touches (decoration)", Box("veil", "canvas", 0, 0, 800, 600, "", R"(, "raycastTarget": false)"), true},
        {"a box that leaves its centre free", Box("corner", "canvas", 280, 230, 60, 60), true},
        {"its own icon", Box("icon", "play", 80, 30, 40, 40), true},
        {"a button of its own (a panel that is a button)", Box("inner", "play", 50, 25, 100, 50, R"(, {"type": "Button"})"), true,
         false},
        {"a shade on a canvas drawn later",
         R"({"id": "top", "components": [{"type": "Canvas", "referenceResolution": [800, 600], "sortOrder": 5}]}, )" +
             Box("dim", "top", 0, 0, 800, 600, "", shade),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.over);
        // Both bound keys are tried, so an unblocked play counts 2 and a blocked one 0.
        for (Key key : {Key::Enter, Key::PadA}) {
            Input::QueueKey(key, true);
            Frames(1);
            Input::QueueKey(key, false);
            Frames(1);
        }
        EXPECT_EQ(plays, c.reaches ? 2 : 0) << "by keys";
        plays = 0;
        Tap(1, {400, 300});
        EXPECT_EQ(plays, c.touchReaches ? 1 : 0) << "and a touch at its centre alike";
    }
}

}  // namespace
}  // namespace tftest
