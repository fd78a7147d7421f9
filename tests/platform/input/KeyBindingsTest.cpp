// Keys that click UI buttons: only an active, interactable button, and of several that bind the
// key only the one enabled last (the panel in front).

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

using tf::Input;
using tf::Key;

class ButtonKeys : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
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
    Get<tf::Button>("resume").AddListener(Get<tf::Button>("resume"), [this] {
        clicks.push_back("resume");
        Obj("panel").SetActive(false);
    });

    Press(Key::PadStart);  // the pause button is still active under the panel
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_FALSE(Obj("panel").ActiveInHierarchy());
    Press(Key::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"pause", "resume", "pause"})) << "the hidden resume button takes no keys";

    Input::QueueKey(Key::Escape, true);
    Frames(3);
    EXPECT_EQ(clicks.size(), 4u) << "held down, a key clicks once";
    Input::QueueKey(Key::Escape, false);
    Frames(1);
}

TEST_F(ButtonKeys, ANonInteractableButtonIgnoresItsKey) {
    Press(Key::Enter);
    EXPECT_TRUE(clicks.empty());
    Get<tf::Button>("next").SetInteractable(true);
    Press(Key::Enter);
    EXPECT_EQ(clicks, (std::vector<std::string>{"next"}));
    Press(Key::Space);
    EXPECT_EQ(clicks.size(), 1u) << "an unbound key clicks nothing";
}

}  // namespace
}  // namespace tftest
