// HUD markers: on-screen projection, clamping to the edge with an arrow, the package switch.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/hud/HudMarker.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDrawList.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Checks where a marker lands for a target ahead of, beside or behind the camera, and how many
// quads the overlay pass then draws. The marker is tied to the target's transform, so a test moves
// the target and asks again. Positions are pixels with y up: the centre is (400, 300), and the
// margin of 20 puts the edges at x 20 and 780, y 20 and 580.
class HudMarkerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::Screen::SetSize(800, 600);
        runtime->CreateObject("camera").AddComponent<tf::Camera>();  // at the origin, looking along +z
        target = &runtime->CreateObject("target");
        marker = runtime->CreateObject("marker", &target->GetTransform()).AddComponent<tf::HudMarker>();
        marker->edgeMargin = 20;
    }
    tf::MarkerPlacement At(tf::Vec3 p) {
        target->GetTransform().SetPosition(p);
        // The optional is dereferenced unchecked, so this may be called only while the marker has
        // a placement, which it loses when the package switch is off. No frame has to run between
        // the move and the query.
        return *marker->Placement();
    }
    tf::SceneObject* target = nullptr;
    tf::HudMarker* marker = nullptr;
};

TEST_F(HudMarkerTest, PlacesTheMarkerOverItsTargetOrOnTheEdgeTowardIt) {
    struct Case {
        const char* name;
        tf::Vec3 target;
        bool onScreen;
        tf::Vec2 position;  // x or y < 0: not checked
        float arrowAngle;
    } cases[] = {
        {"ahead", {0, 0, 10}, true, {400, 300}, 0},
        {"far right", {100, 0, 10}, false, {780, 300}, 0},
        {"far left", {-100, 0, 10}, false, {20, 300}, 180},
        {"high above", {0, 100, 10}, false, {400, 580}, 90},
        {"behind, to the right", {5, 0, -10}, false, {780, 300}, 0},
        {"straight behind", {0, 0, -10}, false, {400, 20}, -90},
    };
    for (const Case& c : cases) {
        const tf::MarkerPlacement p = At(c.target);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.name;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5) << c.name;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5) << c.name;
        if (!c.onScreen) {
            EXPECT_NEAR(p.arrowAngle, c.arrowAngle, 0.5) << c.name;
        }
    }
    // Off to the upper right the marker stays inside the margins and points that way.
    const tf::MarkerPlacement p = At({100, 100, 10});
    EXPECT_FALSE(p.onScreen);
    EXPECT_GE(p.position.x, 20 - 1e-3);
    EXPECT_LE(p.position.x, 780 + 1e-3);
    // From the centre a 45-degree ray climbs 280 pixels to the top margin before it covers the 380
    // to the right one, so y is pinned at 580 while x is only bounded.
    EXPECT_NEAR(p.position.y, 580, 0.5);
    EXPECT_GT(p.arrowAngle, 0);
    EXPECT_LT(p.arrowAngle, 90);
}

// A marker sits on its target wherever that is on screen; only the controls' own rectangles push
// it aside, just clear of them, and a moved or clamped marker points at its target.
TEST_F(HudMarkerTest, MarkersSitOnTheirTargetsAndOnlyControlsPushThemAside) {
    const tf::Rect bite{600, 0, 200, 150}, banner{240, 0, 320, 50}, objective{0, 500, 300, 100};
    tf::HudMarkers::SetKeepOut({bite, banner, objective});
    const tf::Camera& cam = *tf::Camera::Main();
    const auto project = [&](tf::Vec3 p) {
        const tf::Vec4 c = cam.ProjectionMatrix(800.0f / 600.0f) * cam.ViewMatrix() * tf::Vec4(p, 1);
        return (tf::Vec2(c) / c.w * 0.5f + 0.5f) * tf::Vec2(800, 600);
    };
    // The point 10 m ahead that shows at pixel `s`.
    const auto seenAt = [&](tf::Vec2 s) {
        const float t = std::tan(cam.fieldOfView * 0.5f * tf::Math::Deg2Rad) * 10;
        const tf::Vec2 ndc = s / tf::Vec2(400, 300) - 1.0f;
        return tf::Vec3(ndc.x * t * 800 / 600, ndc.y * t, 10);
    };
    const float half = marker->size * 0.5f;
    const struct {
        const char* name;
        tf::Vec3 target;
        bool onScreen, moved;
    } cases[] = {
        {"ahead", {0, 0, 10}, true, false},
        {"below the horizon, clear of every control", seenAt({300, 120}), true, false},
        {"under BITE", seenAt({700, 100}), true, true},
        {"under the objective", seenAt({150, 560}), true, true},
        {"straight behind: the bottom edge, above the banner", {0, 0, -10}, false, false},
        {"far right", {100, 0, 10}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tf::MarkerPlacement p = At(c.target);
        EXPECT_EQ(p.onScreen, c.onScreen);
        EXPECT_EQ(p.moved, c.moved);
        EXPECT_EQ(p.ShowsArrow(), c.moved || !c.onScreen);
        for (const tf::Rect& r : {bite, banner, objective}) {
            const bool covers = p.position.x + half > r.x && p.position.x - half < r.x + r.width &&
                                p.position.y + half > r.y && p.position.y - half < r.y + r.height;
            EXPECT_FALSE(covers) << "at (" << p.position.x << ", " << p.position.y << ")";
        }
        if (!c.onScreen) continue;
        const tf::Vec2 target = project(c.target);
        if (!c.moved) {
            EXPECT_NEAR(glm::distance(p.position, target), 0, 0.5f) << "the marker is off its target";
            continue;
        }
        // Just clear of the control, and its arrow points at the target.
        EXPECT_LT(glm::distance(p.position, target), 120.0f);
        const tf::Vec2 d = target - p.position;
        EXPECT_NEAR(p.arrowAngle, std::atan2(d.y, d.x) * tf::Math::Rad2Deg, 0.5f);
    }
    const tf::MarkerPlacement behind = At({0, 0, -10});
    EXPECT_NEAR(behind.position.x, 400, 0.5);
    EXPECT_NEAR(behind.position.y, banner.y + banner.height + half, 1.0f);
    EXPECT_NEAR(behind.arrowAngle, -90, 0.5);

    // Bounds narrower than twice the margin pin the marker to their middle rather than flipping.
    const tf::MarkerPlacement pinned = tf::HudMarker::Place({100, 0, 10}, cam.ProjectionMatrix(800.0f / 600.0f) * cam.ViewMatrix(),
                                                            {800, 600}, 20, {300, 200, 30, 30});
    EXPECT_NEAR(pinned.position.x, 315, 0.5);
    EXPECT_NEAR(pinned.position.y, 215, 0.5);
}

// Markers of nearby targets clamped to the same edge stack along it instead of covering each other.
TEST_F(HudMarkerTest, ClampedMarkersOfNearbyTargetsStack) {
    tf::SceneObject& other = runtime->CreateObject("other");
    auto* second = runtime->CreateObject("marker2", &other.GetTransform()).AddComponent<tf::HudMarker>();
    second->edgeMargin = 20;
    for (const tf::Vec3 offset : {tf::Vec3(0, 1, 0), tf::Vec3(0, -1, 0), tf::Vec3(0, 0, 0)}) {
        target->GetTransform().SetPosition({100, 0, 10});
        other.GetTransform().SetPosition(tf::Vec3(100, 0, 10) + offset);
        const tf::MarkerPlacement a = *marker->Placement(), b = *second->Placement();
        ASSERT_FALSE(a.onScreen);
        ASSERT_FALSE(b.onScreen);
        EXPECT_NEAR(a.position.x, 780, 0.5);
        EXPECT_NEAR(b.position.x, 780, 0.5) << "both stay on the right edge";
        EXPECT_GE(std::abs(a.position.y - b.position.y), (marker->size + second->size) * 0.5f) << "they overlap";
    }
}

TEST_F(HudMarkerTest, ThePackageSwitchHidesEveryMarker) {
    target->GetTransform().SetPosition({0, 0, 10});
    tf::UiDrawList list;
    const auto draw = [&] {
        // Each call counts one pass: without the clear, the quads of earlier calls would add up.
        list.Clear();
        for (tf::IUiOverlay* o : tf::UiOverlays()) o->DrawOverlay(list, 800, 600);
        return list.QuadCount();
    };
    EXPECT_EQ(draw(), 1);  // the icon alone while on screen
    target->GetTransform().SetPosition({100, 0, 10});
    EXPECT_EQ(draw(), 2);  // icon and arrow on the edge

    tf::HudMarkers::SetEnabled(false);
    EXPECT_FALSE(marker->Placement().has_value());
    EXPECT_EQ(draw(), 0);
    tf::HudMarkers::SetEnabled(true);
    EXPECT_EQ(draw(), 2);

    marker->GetSceneObject().SetActive(false);
    EXPECT_EQ(draw(), 0);
}

}  // namespace
}  // namespace tftest
