/*
 * Draws the frame rate as a text label from the smoothed frame time. The layout and style are
 * copied once in OnStart, so later changes to fontSize, TextColor or anchor do not reach the
 * label.
 */
#include "frontend/FPSCounterX.h"

#include <cstdio>
#include <limits>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"

namespace Korvo::Utils {

void FPSCounterX::OnStart() {
    const int w = tf::Screen::Width(), h = tf::Screen::Height();
    // The height is two percent in whole pixels: 1080 gives 21.
    rect = {0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    guiStyle.fontSize = fontSize;
    guiStyle.textColor = TextColor;
    guiStyle.alignment = anchor;
}

void FPSCounterX::OnGui() {
    if (!showFPS || tf::Time::TimeScale() == 0) return;
    const float dt = tf::Time::SmoothDeltaTime();
    // A zero or tiny smoothed duration (time scale close to 0) would overflow the integer.
    const float fps = dt > 0 ? 1.0f / dt : 0.0f;
    // As a float the largest int rounds up to 2147483648, so the comparison must include equality.
    // Other values are cut, not rounded: 59.9 shows as 59.
    const int shown = fps >= static_cast<float>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(fps);
    char text[32];
    std::snprintf(text, sizeof text, "FPS : %d", shown);
    tf::ImmediateGui::Label(rect, text, guiStyle);
}

void FPSCounterX::Reflect(tf::TypeBuilder<FPSCounterX>& t) {
    t.Field("showFPS", &FPSCounterX::showFPS);
    t.Field("fontSize", &FPSCounterX::fontSize).Range(1, 300);
    t.Field("anchor", &FPSCounterX::anchor);
    t.Field("TextColor", &FPSCounterX::TextColor);
    t.Field("rect", &FPSCounterX::rect);
}

}  // namespace Korvo::Utils
