/*
 * Paints the toasts of the current desktop bridge as centred, rounded boxes. The object is
 * registered as a UI overlay for exactly its own lifetime, and it keeps no toast state: each draw
 * asks the bridge again and lays the boxes out from scratch.
 */
#include "platform/android/ToastOverlay.h"

#include <algorithm>

#include "platform/android/AndroidDesktop.h"

namespace tf {

ToastOverlay::ToastOverlay() { AddUiOverlay(this); }
ToastOverlay::~ToastOverlay() { RemoveUiOverlay(this); }

void ToastOverlay::DrawOverlay(UiDrawList& list, int width, int height) {
    const auto desktop = AndroidDesktop::FromCurrent();
    if (!desktop) return;
    const auto toasts = desktop->ActiveToasts();
    // Sizes follow the height: 1000 gives text of 28 and a pad of 16.8, while 400 would give 11.2
    // and is raised to 14.
    const float size = std::max(14.0f, static_cast<float>(height) * 0.028f);
    const float pad = size * 0.6f;
    const float maxText = static_cast<float>(width) * 0.8f - 2 * pad;
    float y = static_cast<float>(height) * 0.08f;
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        const Vec2 text = list.MeasureText(it->text, size, maxText, true);
        const Rect box{(static_cast<float>(width) - text.x) * 0.5f - pad, y, text.x + 2 * pad, text.y + 2 * pad};
        QuadStyle style;
        style.shape = SpriteShape::Rounded;
        style.cornerRadius = std::min(box.height * 0.5f, size);
        list.AddQuad(box, Color{0.12f, 0.12f, 0.12f, 0.88f}, style);
        list.AddText({box.x + pad, box.y + pad, text.x + 1, text.y}, it->text, size, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
        y += box.height + pad;
    }
}

}  // namespace tf
