/*
 * Draws the desktop emulation's unexpired toasts over the UI. An instance stays registered as an
 * overlay for its whole lifetime, and each draw lays out a fresh copy of the active toasts, so
 * expired ones drop out without any state kept here. Layout is separate from painting and needs no
 * instance.
 */
#include "platform/android/ToastOverlay.h"

#include <algorithm>

#include "platform/android/AndroidDesktop.h"
#include "platform/core/Screen.h"

namespace tf {

ToastOverlay::ToastOverlay() { AddUiOverlay(this); }
ToastOverlay::~ToastOverlay() { RemoveUiOverlay(this); }

ToastOverlay::Layout ToastOverlay::LayOut(int width, int height) {
    Layout out;
    const auto desktop = AndroidDesktop::FromCurrent();
    if (!desktop) return out;
    const auto toasts = desktop->ActiveToasts();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A phone's toast text is 14 CSS px; a large window grows it with its shorter side.
    out.textSize = std::max(14.0f * Screen::Dpi() / 96.0f, std::min(w, h) * 0.028f);
    const float pad = out.textSize * 0.6f;
    // Both pads come off the limit, so a padded box spans at most 80% of the width.
    const float maxText = w * 0.8f - 2 * pad;
    static UiDrawList measure;  // only its line breaking is used
    float y = h * kBottom;
    // The list is oldest first; walking it backwards puts the newest at kBottom, with y growing
    // upwards.
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        const Vec2 text = measure.MeasureText(it->text, out.textSize, maxText, true);
        Box b;
        b.box = {(w - text.x) * 0.5f - pad, y, text.x + 2 * pad, text.y + 2 * pad};
        b.textRect = {b.box.x + pad, b.box.y + pad, text.x + 1, text.y};
        b.text = it->text;
        y += b.box.height + pad;
        out.boxes.push_back(std::move(b));
    }
    return out;
}

void ToastOverlay::DrawOverlay(UiDrawList& list, int width, int height) {
    const Layout laidOut = LayOut(width, height);
    for (const Box& b : laidOut.boxes) {
        QuadStyle style;
        style.shape = SpriteShape::Rounded;
        // Capped at half the height so opposite corners cannot overlap.
        style.cornerRadius = std::min(b.box.height * 0.5f, laidOut.textSize);
        list.AddQuad(b.box, Color{0.12f, 0.12f, 0.12f, 0.88f}, style);
        list.AddText(b.textRect, b.text, laidOut.textSize, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    }
}

}  // namespace tf
