// HUD markers: on-screen projection, clamping to the edge with an arrow, the package switch.

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/hud/HudMarker.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDrawList.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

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
    EXPECT_NEAR(p.position.y, 580, 0.5);
    EXPECT_GT(p.arrowAngle, 0);
    EXPECT_LT(p.arrowAngle, 90);
}

// The HUD keeps a band at the bottom (controls, banner) and one at the top (objective) for
// itself: markers clamp to the edge of what is left, and a target seen under the controls shows
// on the safe area's edge above it.
TEST_F(HudMarkerTest, MarkersStayInsideTheSafeArea) {
    tf::HudMarkers::SetSafeArea({0, 150, 800, 350});  // y from 150 to 500
    const struct {
        const char* name;
        tf::Vec3 target;
        bool onScreen;
        tf::Vec2 position;
    } cases[] = {
        {"ahead", {0, 0, 10}, true, {400, 300}},
        {"ahead, low under the controls", {3, -3.2f, 10}, true, {-1, 170}},
        {"far right", {100, 0, 10}, false, {780, 300}},
        {"high above", {0, 100, 10}, false, {400, 480}},
        {"straight behind", {0, 0, -10}, false, {400, 170}},
        {"far down and left", {-100, -100, 10}, false, {-1, 170}},
    };
    for (const auto& c : cases) {
        const tf::MarkerPlacement p = At(c.target);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.name;
        if (c.position.x >= 0) {
            EXPECT_NEAR(p.position.x, c.position.x, 0.5) << c.name;
        }
        EXPECT_NEAR(p.position.y, c.position.y, 0.5) << c.name;
        EXPECT_GE(p.position.x, 20 - 1e-3) << c.name;
        EXPECT_LE(p.position.x, 780 + 1e-3) << c.name;
    }
    // An area narrower than twice the margin pins the marker to its middle rather than flipping.
    tf::HudMarkers::SetSafeArea({300, 200, 30, 30});
    const tf::MarkerPlacement p = At({100, 0, 10});
    EXPECT_NEAR(p.position.x, 315, 0.5);
    EXPECT_NEAR(p.position.y, 215, 0.5);
}

TEST_F(HudMarkerTest, ThePackageSwitchHidesEveryMarker) {
    target->GetTransform().SetPosition({0, 0, 10});
    tf::UiDrawList list;
    const auto draw = [&] {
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
