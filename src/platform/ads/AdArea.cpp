/*
 * Computes banner rectangles in pixels from sizes in density-independent units. DpScale gives the
 * factor, each network's function passes its scaled size and position flags to Place, and
 * BannerArea joins the two results. Nothing is stored, so a changed screen size needs a new call.
 */
#include "platform/ads/AdArea.h"

#include <algorithm>

namespace tf::AdArea {

namespace {

// Left wins over right and center over top; with no flag set the view sits at the bottom centre.
// An 864 x 135 view on a 1080 x 1920 screen gets x = (1080 - 864) / 2 = 108 and y = 0.
Rect Place(float w, float h, bool top, bool left, bool right, bool center, int width, int height) {
    const float x = left ? 0.0f : right ? static_cast<float>(width) - w : (static_cast<float>(width) - w) * 0.5f;
    const float y = center ? (static_cast<float>(height) - h) * 0.5f : top ? static_cast<float>(height) - h : 0.0f;
    return {x, y, w, h};
}

}  // namespace

// The shorter side decides, so rotation keeps the scale: 1080 x 1920 gives 2.7, while 320 x 480
// gives 1 instead of 0.8.
float DpScale(int width, int height) { return std::max(1.0f, static_cast<float>(std::min(width, height)) / 400.0f); }

AdSize BannerSize() { return AdSize::AnchoredAdaptive(kBannerWidth); }

Rect PrimaryBanner(AdSize size, AdPosition p, int width, int height) {
    const float s = DpScale(width, height);
    // Only the width is capped at the screen's; the height keeps its scaled value.
    const float w = std::min(static_cast<float>(size.width) * s, static_cast<float>(width));
    const float h = static_cast<float>(size.height) * s;
    return Place(w, h, p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight,
                 p == AdPosition::TopLeft || p == AdPosition::BottomLeft, p == AdPosition::TopRight || p == AdPosition::BottomRight,
                 p == AdPosition::Center, width, height);
}

Rect SecondaryBanner(SecondaryBannerPosition p, int width, int height) {
    const float s = DpScale(width, height);
    using P = SecondaryBannerPosition;
    return Place(std::min(320 * s, static_cast<float>(width)), 50 * s, p == P::TopLeft || p == P::TopCenter || p == P::TopRight,
                 p == P::TopLeft || p == P::BottomLeft, p == P::TopRight || p == P::BottomRight, p == P::Center, width, height);
}

Rect BannerArea(int width, int height) {
    // Both networks' views of the game's banner: the larger of the two, should they ever differ.
    const Rect a = PrimaryBanner(BannerSize(), kBannerPosition, width, height);
    const Rect b = SecondaryBanner(kSecondaryBannerPosition, width, height);
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tf::AdArea
