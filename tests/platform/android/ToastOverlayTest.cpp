// The desktop emulation's toasts in the UI's frame, built headless.

#include <gtest/gtest.h>

#include <memory>

#include "platform/android/AndroidDesktop.h"
#include "platform/android/ToastOverlay.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

class ToastOverlayTest : public UiFixture {};

TEST_F(ToastOverlayTest, ToastsAreDarkBoxesNearTheBottomUntilTheyExpire) {
    tf::ToastOverlay overlay;
    auto desktop = std::make_shared<tf::AndroidDesktop>();
    double now = 0;
    // The lambda reads now by reference, so the test moves time by assigning to it and never has
    // to wait. The variable must outlive every use of the clock.
    desktop->SetClock([&] { return now; });
    tf::AndroidBridge::SetCurrent(desktop);
    const tf::AndroidHandle activity =
        desktop->GetStaticObject(desktop->GetClass(tf::AndroidBridge::PlayerClass), "currentActivity");
    auto toast = desktop->CallStaticObject(desktop->GetClass("android.widget.Toast"), "makeText",
                                           {activity, std::string("Ad not ready"), 0});
    desktop->Call(toast, "show", {});
    ASSERT_EQ(desktop->ActiveToasts().size(), 1u);

    tf::UiDrawList list;
    tf::UiSystem::Ensure().BuildDrawList(list, 800, 600);
    ASSERT_GT(list.QuadCount(), 1);
    const auto& box = list.Vertices()[0];  // the box comes first, then its glyphs
    EXPECT_EQ(box.shape, static_cast<float>(tf::SpriteShape::Rounded));
    EXPECT_LT(box.r, 0.2f);
    // On a canvas 600 high, a y below 100 is near the bottom only because y counts upwards.
    EXPECT_LT(box.y, 100.0f);
    // Each quad has four vertices, so index 4 is the first glyph vertex, after the box.
    for (size_t i = 4; i < list.Vertices().size(); ++i) EXPECT_EQ(list.Vertices()[i].r, 1.0f);

    now = 10;  // expired
    tf::UiSystem::Ensure().BuildDrawList(list, 800, 600);
    EXPECT_EQ(list.QuadCount(), 0);
    // The current bridge is global; clearing it keeps this desktop, whose clock refers to a local,
    // out of later tests.
    tf::AndroidBridge::SetCurrent(nullptr);
}

}  // namespace
}  // namespace tftest
