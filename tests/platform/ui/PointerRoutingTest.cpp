// Pointer routing: the topmost element takes the touch, capture, clicks, several fingers,
// buttons and their listeners.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTransform.h"
#include "UiFixture.h"

namespace tftest {
namespace {

using Events = std::vector<std::string>;
// Sends queued touches through whole frames and checks which objects hear of them, and in what
// order. Each test loads a small canvas, queues downs, moves and ups, and runs frames so that they
// are delivered; PointerProbe components record what arrives, while the button tests count
// listener calls and read tints. Coordinates start at the bottom left of an 800x600 screen. The
// leading comma in this string lets Box append it after the Image component.
const std::string kProbe = R"(, {"type": "PointerProbe"})";

class PointerRouting : public UiFixture {};

TEST_F(PointerRouting, TopmostElementTakesTheTouch) {
    // b is a later sibling of a (drawn over it), c a child of b, d on a canvas sorted above,
    // although that canvas comes first in the file.
    LoadScene(R"({"objects": [
        {"id": "top", "components": [{"type": "Canvas", "sortOrder": 5}]},
        )" + Box("d", "top", 700, 500, 100, 100, kProbe) + R"(,
        {"id": "canvas", "components": [{"type": "Canvas"}]},
        )" + Box("a", "canvas", 0, 0, 400, 400, kProbe) + "," + Box("b", "canvas", 200, 200, 400, 400, kProbe) + "," +
              Box("c", "b", 0, 0, 100, 100, kProbe) + "," + Box("under", "canvas", 650, 450, 150, 150, kProbe) + "]}");
    // The points lie where boxes overlap: (250, 250) is inside a, b and c, and (750, 550) inside
    // both d and under. The last point hits nothing.
    struct Case {
        tf::Vec2 at;
        const char* expected;  // id of the object that gets the down, "" for none
    } cases[] = {{{100, 100}, "a"}, {{250, 250}, "c"}, {{350, 350}, "b"}, {{500, 500}, "b"}, {{750, 550}, "d"}, {{790, 5}, ""}};
    // A new id per touch, so the recorded strings also prove that the events carry the id of this
    // finger.
    int finger = 1;
    for (const Case& c : cases) {
        for (const char* id : {"a", "b", "c", "d", "under"}) Get<PointerProbe>(id).events.clear();
        Tap(finger, c.at);
        // Every probe is checked, not just the winner, so a touch that also leaks to a covered box
        // fails.
        for (const char* id : {"a", "b", "c", "d", "under"}) {
            const Events expected = std::string(id) == c.expected
                                        ? Events{"down " + std::to_string(finger), "up " + std::to_string(finger), "click " + std::to_string(finger)}
                                        : Events{};
            EXPECT_EQ(Get<PointerProbe>(id).events, expected) << "touch at " << c.at.x << "," << c.at.y << " object " << id;
        }
        ++finger;
    }
}

TEST_F(PointerRouting, TouchesFindElementsWhereTheirTurnShowsThem) {
    // A 400x40 bar centred at (400, 300), turned upright about its centre, with a 40x40 knob at its
    // right end that turns with it (up to the bar's top end).
    LoadScene(CanvasScene(R"({"id": "bar", "parent": "canvas", "rotation": [0, 0, 90], "components": [
            {"type": "UiTransform", "anchoredPosition": [0, 0], "sizeDelta": [400, 40]}, {"type": "Image"}, {"type": "PointerProbe"}]},
        )" + Box("knob", "bar", 360, 0, 40, 40, kProbe)));
    // Upright, the bar covers x 380 to 420 and y 100 to 500. The knob's centre, 180 right of the
    // bar's, turns to 180 above it: (400, 480). The last two points would hit the bar and knob if
    // they were not turned.
    struct Case {
        tf::Vec2 at;
        const char* expected;
    } cases[] = {{{400, 150}, "bar"}, {{400, 300}, "bar"}, {{400, 480}, "knob"}, {{250, 300}, ""}, {{580, 300}, ""}};
    for (const Case& c : cases) {
        for (const char* id : {"bar", "knob"}) Get<PointerProbe>(id).events.clear();
        Tap(0, c.at);
        for (const char* id : {"bar", "knob"})
            EXPECT_EQ(Get<PointerProbe>(id).events.size(), std::string(id) == c.expected ? 3u : 0u)
                << "touch at " << c.at.x << "," << c.at.y << " object " << id;
    }
    const auto knob = Get<tf::UiTransform>("knob").ScreenCenter();
    // ScreenCenter can come back empty, so this must hold before the value is read.
    ASSERT_TRUE(knob);
    EXPECT_NEAR(knob->x, 400, 1e-3);
    EXPECT_NEAR(knob->y, 480, 1e-3) << "input scripts press the knob where it shows";
}

TEST_F(PointerRouting, GraphicsWithoutRaycastTargetLetTouchesThrough) {
    LoadScene(CanvasScene(Box("a", "canvas", 0, 0, 200, 200, kProbe) + "," +
                          R"({"id": "veil", "parent": "canvas", "components": [{"type": "Image", "raycastTarget": false}]})"));
    Tap(0, {50, 50});
    EXPECT_EQ(Get<PointerProbe>("a").events, (Events{"down 0", "up 0", "click 0"}));
}

TEST_F(PointerRouting, EventsBubbleFromAGraphicToTheNearestHandler) {
    // The label of a button takes the touch (raycastTarget on), but has no handler: the button gets it.
    LoadScene(CanvasScene(Box("button", "canvas", 0, 0, 200, 100, kProbe) + "," +
                          R"({"id": "label", "parent": "button", "components": [{"type": "Text", "text": "Play", "raycastTarget": true}]})"));
    Tap(0, {50, 50});
    EXPECT_EQ(Get<PointerProbe>("button").events, (Events{"down 0", "up 0", "click 0"}));
}

TEST_F(PointerRouting, TwoFingersOnTwoElements) {
    LoadScene(CanvasScene(Box("left", "canvas", 0, 0, 200, 200, kProbe) + "," + Box("right", "canvas", 600, 0, 200, 200, kProbe)));
    // Both downs are queued before one frame, so two captures start together and must stay
    // separate by finger id.
    tf::Input::QueueTouchDown(1, {100, 100});
    tf::Input::QueueTouchDown(2, {700, 100});
    Frames(1);
    tf::Input::QueueTouchUp(2);
    Frames(1);
    // Lifting finger 2 must not end the press of finger 1, which still has its down alone.
    EXPECT_EQ(Get<PointerProbe>("left").events, (Events{"down 1"}));
    EXPECT_EQ(Get<PointerProbe>("right").events, (Events{"down 2", "up 2", "click 2"}));
    tf::Input::QueueTouchUp(1);
    Frames(1);
    EXPECT_EQ(Get<PointerProbe>("left").events, (Events{"down 1", "up 1", "click 1"}));
}

TEST_F(PointerRouting, FingersBeyondTheInputsBoundNeverReachTheCanvas) {
    LoadScene(CanvasScene(Box("pad", "canvas", 0, 0, 200, 200, kProbe)));
    for (int id = 0; id < 12; ++id) tf::Input::QueueTouchDown(id, {100, 100});
    Frames(1);
    for (int id = 0; id < 12; ++id) tf::Input::QueueTouchUp(id);
    Frames(1);
    Events expected;
    for (int id = 0; id < tf::Input::MaximumTouches; ++id) expected.push_back("down " + std::to_string(id));
    for (int id = 0; id < tf::Input::MaximumTouches; ++id)
        for (const char* e : {"up ", "click "}) expected.push_back(e + std::to_string(id));
    EXPECT_EQ(Get<PointerProbe>("pad").events, expected);
}

TEST_F(PointerRouting, ADragThatLeavesItsElementStillEndsThereWithoutAClick) {
    LoadScene(CanvasScene(Box("pad", "canvas", 0, 0, 200, 200, kProbe) + "," + Box("other", "canvas", 400, 0, 200, 200, kProbe)));
    tf::Input::QueueTouchDown(3, {100, 100});
    Frames(1);
    // (500, 100) lies inside the other box. The pad keeps the finger it got the down for, so it
    // hears the up, but a click needs the release to be over it.
    tf::Input::QueueTouchMove(3, {500, 100});
    Frames(1);
    tf::Input::QueueTouchUp(3);
    Frames(1);
    EXPECT_EQ(Get<PointerProbe>("pad").events, (Events{"down 3", "up 3"}));
    EXPECT_TRUE(Get<PointerProbe>("other").events.empty());

    // Coming back before lifting the finger is a click again.
    Get<PointerProbe>("pad").events.clear();
    tf::Input::QueueTouchDown(3, {100, 100});
    Frames(1);
    tf::Input::QueueTouchMove(3, {500, 100});
    Frames(1);
    // The move back and the up share a frame, so the release must be judged at (150, 150), after
    // the move. Having left the pad in between does not cancel the click.
    tf::Input::QueueTouchMove(3, {150, 150});
    tf::Input::QueueTouchUp(3);
    Frames(1);
    EXPECT_EQ(Get<PointerProbe>("pad").events, (Events{"down 3", "up 3", "click 3"}));
}

TEST_F(PointerRouting, DownAndUpInOneFrameArriveInOrder) {
    LoadScene(CanvasScene(Box("a", "canvas", 0, 0, 200, 200, kProbe)));
    // No frame runs between down and up, so the finger is already lifted when the events are
    // delivered. The press must still arrive whole.
    tf::Input::QueueTouchDown(0, {10, 10});
    tf::Input::QueueTouchUp(0);
    Frames(1);
    EXPECT_EQ(Get<PointerProbe>("a").events, (Events{"down 0", "up 0", "click 0"}));
}

TEST_F(PointerRouting, InactiveObjectsTakeNoTouches) {
    LoadScene(CanvasScene(Box("a", "canvas", 0, 0, 200, 200, kProbe) + "," + Box("b", "canvas", 0, 0, 200, 200, kProbe)));
    // Both boxes cover the same area and b is the later sibling, so it would take the touch if it
    // were active.
    Obj("b").SetActive(false);
    Tap(0, {10, 10});
    EXPECT_EQ(Get<PointerProbe>("a").events.size(), 3u);
    EXPECT_TRUE(Get<PointerProbe>("b").events.empty());
}

class ButtonRouting : public UiFixture {
protected:
    void SetUp() override {
        // Has to come first: it registers the UI component types and sets the screen size that the
        // scene below relies on.
        UiFixture::SetUp();
        LoadScene(CanvasScene(Box("play", "canvas", 0, 0, 200, 100, R"(, {"type": "Button"})") + "," +
                              Box("quit", "canvas", 300, 0, 200, 100,
                                  R"(, {"type": "Button", "onClick": [{"target": "@play.Button", "method": "Click"}]})")));
    }
};

TEST_F(ButtonRouting, ClicksReachListenersAndSceneBindings) {
    auto& play = Get<tf::Button>("play");
    int clicks = 0;
    play.AddListener(play, [&] { ++clicks; });
    Tap(0, {50, 50});
    EXPECT_EQ(clicks, 1);
    Tap(0, {350, 50});  // quit's onClick clicks play
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonRouting, NonInteractableButtonsIgnoreClicksAndShowTheDisabledTint) {
    auto& play = Get<tf::Button>("play");
    int clicks = 0;
    play.AddListener(play, [&] { ++clicks; });
    play.SetInteractable(false);
    EXPECT_EQ(Get<tf::Image>("play").Tint(), play.disabledColor);
    Tap(0, {50, 50});
    play.Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play.IsPressed());

    play.SetInteractable(true);
    tf::Input::QueueTouchDown(0, {50, 50});
    Frames(1);
    EXPECT_EQ(Get<tf::Image>("play").Tint(), play.pressedColor);
    EXPECT_EQ(Get<tf::Image>("play").GetColor(), (tf::Color{1, 1, 1, 1}));  // the colour itself is left alone
    tf::Input::QueueTouchUp(0);
    Frames(1);
    EXPECT_EQ(Get<tf::Image>("play").Tint(), play.normalColor);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonRouting, ListenersAreAddedAndRemoved) {
    auto& play = Get<tf::Button>("play");
    std::vector<int> calls;
    const int first = play.AddListener(play, [&] { calls.push_back(1); });
    int second = 0;
    second = play.AddListener(play, [&] {
        calls.push_back(2);
        play.RemoveListener(second);  // removes itself mid-click
    });
    const int third = play.AddListener(play, [&] { calls.push_back(3); });
    EXPECT_NE(first, second);

    Tap(0, {50, 50});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(play.RemoveListener(first));
    EXPECT_FALSE(play.RemoveListener(first));
    calls.clear();
    Tap(0, {50, 50});
    EXPECT_EQ(calls, (std::vector<int>{3}));
    EXPECT_TRUE(play.RemoveListener(third));
    EXPECT_EQ(play.ListenerCount(), 0);
}

// A listener belongs to its owner: once the owner is destroyed the button skips it and drops it,
// and the other listeners still run. The listener reads its owner, so running it after the owner
// was freed is a use after free that ASan reports.
TEST_F(ButtonRouting, AListenerIsSkippedOnceItsOwnerIsDestroyed) {
    const struct {
        const char* name;
        bool deferred;  // Destroy at the end of a frame, or DestroyNow
    } cases[] = {{"destroyed now", false}, {"destroyed at the end of a frame", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();  // a fresh scene per case
        SetUp();
        auto& play = Get<tf::Button>("play");
        tf::Button& owner = Get<tf::Button>("quit");
        std::vector<std::string> calls;
        play.AddListener(owner, [&calls, &owner] { calls.push_back(owner.interactable ? "owned" : "owned, not interactable"); });
        play.AddListener(play, [&calls] { calls.push_back("play's own"); });
        Tap(0, {50, 50});
        EXPECT_EQ(calls, (std::vector<std::string>{"owned", "play's own"}));
        EXPECT_EQ(play.ListenerCount(), 2);

        calls.clear();
        if (c.deferred) {
            tf::Destroy(&Obj("quit"));
            Frames(1);
        } else {
            tf::DestroyNow(&Obj("quit"));
        }
        ASSERT_EQ(runtime->FindById("quit"), nullptr);
        EXPECT_EQ(play.ListenerCount(), 1);
        Tap(0, {50, 50});
        play.Click();
        EXPECT_EQ(calls, (std::vector<std::string>{"play's own", "play's own"}));
    }
}

// An earlier listener of the same click destroys a later one's owner: the later one must not
// run, since it would read its freed owner (ASan reports it; the recorded calls show it anyway).
TEST_F(ButtonRouting, AListenerWhoseOwnerAnEarlierListenerDestroyedDoesNotRun) {
    auto& play = Get<tf::Button>("play");
    tf::Button& owner = Get<tf::Button>("quit");
    std::vector<std::string> calls;
    play.AddListener(play, [&] {
        calls.push_back("destroys quit");
        tf::DestroyNow(&Obj("quit"));
    });
    play.AddListener(owner, [&calls, &owner] { calls.push_back(owner.interactable ? "quit's" : "quit's, not interactable"); });
    play.AddListener(play, [&calls] { calls.push_back("play's own"); });
    Tap(0, {50, 50});
    EXPECT_EQ(calls, (std::vector<std::string>{"destroys quit", "play's own"}));
    EXPECT_EQ(runtime->FindById("quit"), nullptr);
}

}  // namespace
}  // namespace tftest
