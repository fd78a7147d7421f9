// Layout: anchors, pivot and size inside a parent; canvas scaling with the screen.

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"
#include "UiFixture.h"

namespace tftest {
namespace {

// Checks where UI rectangles land on screen, from the bare anchor arithmetic up to whole scenes.
// The first tests call Layout and ScaleFor on standalone objects with explicit inputs; the
// CanvasLayout tests load a scene and ask elements for their screen rectangle. Two of them also
// compare that answer with the list from UiSystem::LayOut, as the two must agree. Rectangles are
// given as x, y, width and height from the bottom left corner with y pointing up, and compared
// within a small tolerance under a label that names the case.
void ExpectRect(const tf::Rect& r, const tf::Rect& e, const std::string& label) {
    EXPECT_NEAR(r.x, e.x, 1e-3) << label;
    EXPECT_NEAR(r.y, e.y, 1e-3) << label;
    EXPECT_NEAR(r.width, e.width, 1e-3) << label;
    EXPECT_NEAR(r.height, e.height, 1e-3) << label;
}

TEST(UiTransformLayout, AnchorsPivotAndSize) {
    // The parent starts away from the origin and is not square, so a forgotten offset or swapped
    // axis shows up in the results.
    const tf::Rect parent{100, 50, 800, 600};
    struct Case {
        const char* name;
        tf::Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        float scale;
        tf::Rect expected;
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, 1, {450, 325, 100, 50}},
        {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, 1, {110, 70, 100, 50}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, 1, {790, 590, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, 1, {110, 60, 780, 580}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, 1, {100, 610, 800, 40}},
        {"pivot off centre moves the rectangle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 50}, {0, 0}, 1, {500, 300, 100, 50}},
        {"offsets scale with the canvas", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, 2, {120, 90, 200, 100}},
        {"sizes never go negative", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-30, 10}, {0, 0}, 1, {500, 345, 0, 10}},
    };
    // Size is the anchor span times the parent's size, plus sizeDelta times the scale, and not
    // below 0. The pivot lands on the point it marks within the anchor span, shifted by
    // anchoredPosition times the scale. For "centred", x is 100 + 400 - 50 = 450. In the last case
    // the width is clamped before the pivot is applied, so x stays 500 rather than 515.
    for (const Case& c : cases) {
        tf::UiTransform t;
        t.anchorMin = c.anchorMin;
        t.anchorMax = c.anchorMax;
        t.pivot = c.pivot;
        t.sizeDelta = c.sizeDelta;
        t.anchoredPosition = c.anchoredPosition;
        ExpectRect(t.Layout(parent, c.scale), c.expected, c.name);
    }
}

TEST(CanvasScaling, ScaleFollowsTheScreen) {
    tf::Canvas canvas;
    canvas.referenceResolution = {800, 600};
    struct Case {
        // Match 0 follows the width ratio and match 1 the height ratio. Between them the ratios
        // blend as powers: 1600x600 gives 2 and 1, and match 0.5 yields 2^0.5 * 1^0.5, the square
        // root of 2, not the average 1.5.
        float match, width, height, expected;
    } cases[] = {{0, 800, 600, 1},      {0, 1600, 1200, 2},          {0, 1600, 600, 2},     {1, 1600, 600, 1},
                 {0.5f, 1600, 600, std::sqrt(2.0f)}, {0, 400, 300, 0.5f}, {1, 1920, 1080, 1.8f}};
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFor(c.width, c.height), c.expected, 1e-4) << c.width << "x" << c.height << " match " << c.match;
    }
    // With scaling off, the fixed factor is returned whatever the screen: the same size gave 1.8
    // in the last case above.
    canvas.scaleWithScreen = false;
    canvas.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFor(1920, 1080), 1.5f);
}

class CanvasLayout : public UiFixture {};

TEST_F(CanvasLayout, AMenuKeepsItsProportionsAtTwoScreenSizes) {
    // A panel anchored at the centre, a button inside it at the bottom, authored for 800x600.
    LoadScene(CanvasScene(R"(
        {"id": "panel", "parent": "canvas", "components": [{"type": "UiTransform", "sizeDelta": [400, 300]}]},
        {"id": "ok", "parent": "panel", "components": [{"type": "UiTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
            "pivot": [0.5, 0], "anchoredPosition": [0, 20], "sizeDelta": [160, 40]}]})"));
    // The panel names no anchors and is centred by default: (800 - 400) / 2 = 200. The button
    // stands 20 above the panel's bottom edge at 150, hence 170.
    ExpectRect(Get<tf::UiTransform>("panel").ScreenRect(), {200, 150, 400, 300}, "panel at 800x600");
    ExpectRect(Get<tf::UiTransform>("ok").ScreenRect(), {320, 170, 160, 40}, "button at 800x600");

    // No frame runs after the resize, so ScreenRect has to work from the current screen size. Both
    // dimensions double, so every coordinate doubles, including the button's 20 unit margin.
    tf::Screen::SetSize(1600, 1200);
    ExpectRect(Get<tf::UiTransform>("panel").ScreenRect(), {400, 300, 800, 600}, "panel at 1600x1200");
    ExpectRect(Get<tf::UiTransform>("ok").ScreenRect(), {640, 340, 320, 80}, "button at 1600x1200");
    EXPECT_EQ(*Get<tf::UiTransform>("ok").ScreenCenter(), tf::Vec2(800, 380));

    // The subsystem's layout (what routing and painting use) agrees.
    const auto elements = tf::UiSystem::Ensure().LayOut(1600, 1200);
    // The canvas itself is the first entry, and parents come before their children, so the button
    // is last.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2].object, &Obj("ok"));
    ExpectRect(elements[2].rect, {640, 340, 320, 80}, "laid out");
}


// An element that avoids the reserved area counts its parent from the area's top edge up, so it
// and its children stay clear of it; a shade without the flag keeps the whole screen. Routing
// and painting lay out the same.
TEST_F(CanvasLayout, ElementsThatAvoidTheReservedAreaStandAboveIt) {
    // On the 800x600 screen this reserves x 200 to 600 and the lowest 60 units. Only the top edge
    // matters to the flagged elements, whose parent area becomes y 60 to 600.
    tf::SetReservedScreenArea([](int w, int) { return tf::Rect{w * 0.25f, 0, w * 0.5f, 60}; });
    LoadScene(CanvasScene(R"(
        {"id": "shade", "parent": "canvas", "components": [{"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
        {"id": "skip", "parent": "canvas", "components": [{"type": "UiTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
            "pivot": [1, 0], "anchoredPosition": [-10, 10], "sizeDelta": [100, 40], "avoidReserved": true}]},
        {"id": "box", "parent": "canvas", "components": [{"type": "UiTransform", "sizeDelta": [400, 500], "avoidReserved": true}]},
        {"id": "ok", "parent": "box", "components": [{"type": "UiTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
            "pivot": [0.5, 0], "anchoredPosition": [0, 0], "sizeDelta": [160, 40]}]})"));
    ExpectRect(Get<tf::UiTransform>("shade").ScreenRect(), {0, 0, 800, 600}, "shade");
    // This button lies to the right of the reserved area, yet is still raised: 60 + 10 = 70.
    ExpectRect(Get<tf::UiTransform>("skip").ScreenRect(), {690, 70, 100, 40}, "skip, 10 above the area");
    // The remaining height is 540, so the centre is at 60 + 270 = 330, and half the box's 500
    // below that is 80.
    ExpectRect(Get<tf::UiTransform>("box").ScreenRect(), {200, 80, 400, 500}, "box, centred in what is left");
    // The button has no flag of its own; it stays clear because it is laid out inside the raised
    // box.
    ExpectRect(Get<tf::UiTransform>("ok").ScreenRect(), {320, 80, 160, 40}, "the box's button");
    const auto elements = tf::UiSystem::Ensure().LayOut(800, 600);
    ASSERT_EQ(elements.size(), 5u);
    ExpectRect(elements[2].rect, {690, 70, 100, 40}, "skip laid out for routing");
    // The area is set outside the scene, so the test clears it itself. The next query must already
    // see the change, without a frame in between.
    tf::SetReservedScreenArea(nullptr);
    ExpectRect(Get<tf::UiTransform>("skip").ScreenRect(), {690, 10, 100, 40}, "nothing reserved");
}

TEST_F(CanvasLayout, TheObjectsTransformMovesAndScalesItsRectangle) {
    LoadScene(CanvasScene(Box("box", "canvas", 100, 100, 200, 100)));
    auto& box = Obj("box");
    const tf::Rect before = box.GetComponent<tf::UiTransform>()->ScreenRect();
    box.GetTransform().SetLocalPosition({30, -20, 0});  // what a position tween does
    // The 200x100 rectangle at (100, 100) grows to 400x200 around its pivot. As that is the bottom
    // left corner, growth leaves x and y alone and only the move counts: x is 130 and y is 80.
    box.GetTransform().SetLocalScale({2, 2, 1});
    const tf::Rect after = box.GetComponent<tf::UiTransform>()->ScreenRect();
    EXPECT_FLOAT_EQ(after.width, before.width * 2);
    EXPECT_FLOAT_EQ(after.height, before.height * 2);
    EXPECT_FLOAT_EQ(after.x, before.x + 30) << "the pivot (bottom left) stays put, offset by the position";
    EXPECT_FLOAT_EQ(after.y, before.y - 20);
}

}  // namespace
}  // namespace tftest
