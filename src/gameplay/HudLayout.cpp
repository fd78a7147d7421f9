#include "gameplay/HudLayout.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/hud/HudMarker.h"
#include "platform/ui/Canvas.h"

namespace {

bool Overlap(const tf::Rect& a, const tf::Rect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

tf::Rect RectOf(const tf::Ref<tf::UiTransform>& t, int width, int height) {
    if (!t) return {};
    return tf::ScreenRectOf(t->GetSceneObject(), static_cast<float>(width), static_cast<float>(height)).value_or(tf::Rect{});
}

/// Pixels per canvas unit for `t`'s canvas on this screen.
float ScaleOf(const tf::UiTransform& t, int width, int height) {
    for (const tf::Transform* p = &t.GetTransform(); p; p = p->Parent())
        if (const tf::Canvas* c = p->GetSceneObject().GetComponent<tf::Canvas>())
            return c->ScaleFor(static_cast<float>(width), static_cast<float>(height));
    return 1;
}

}  // namespace

void HudLayout::Reflect(tf::TypeBuilder<HudLayout>& t) {
    t.Field("objective", &HudLayout::objective);
    t.Field("pause", &HudLayout::pause);
    t.Field("hint", &HudLayout::hint);
    t.Field("boost", &HudLayout::boost);
    t.Field("bite", &HudLayout::bite);
    t.Field("gap", &HudLayout::gap).Range(0, 1000);
}

void HudLayout::ReadAuthored() {
    if (m_Read) return;
    if (hint) m_HintY = hint->anchoredPosition.y;
    if (boost) m_BoostY = boost->anchoredPosition.y;
    if (bite) m_BiteY = bite->anchoredPosition.y;
    m_Read = true;
}

void HudLayout::OnStart() { Apply(tf::Screen::Width(), tf::Screen::Height()); }

void HudLayout::OnLateUpdate() {
    // Only the screen's size moves the layout (the banner's area is kept whether or not one is up).
    if (tf::Screen::Width() != m_Width || tf::Screen::Height() != m_Height) Apply(tf::Screen::Width(), tf::Screen::Height());
}

HudLayout::Placement HudLayout::Apply(int width, int height) {
    ReadAuthored();
    m_Width = width;
    m_Height = height;
    Placement out;
    // The screen's reserved area (the ads' banner) is the UI's: the bottom group avoids it as
    // every screen's controls do, and the offsets count from its top edge.
    out.banner = tf::ReservedScreenArea(width, height);
    const tf::UiTransform* any = boost ? boost.Get() : bite ? bite.Get() : hint ? hint.Get() : nullptr;
    const float scale = any ? ScaleOf(*any, width, height) : 1.0f;
    const float floor = out.banner.height > 0 ? out.banner.y + out.banner.height : 0.0f;
    for (const tf::Ref<tf::UiTransform>* t : {&boost, &bite, &hint})
        if (*t) (*t)->avoidReserved = true;
    if (boost) boost->anchoredPosition.y = gap + m_BoostY;
    if (bite) bite->anchoredPosition.y = gap + m_BiteY;
    out.boost = RectOf(boost, width, height);
    out.bite = RectOf(bite, width, height);
    if (hint) {
        hint->anchoredPosition.y = gap + m_HintY;
        out.hint = RectOf(hint, width, height);
        // Where the screen is too narrow for the hint beside the controls, it goes above them.
        if (Overlap(out.hint, out.boost) || Overlap(out.hint, out.bite)) {
            const float top = std::max(out.boost.y + out.boost.height, out.bite.y + out.bite.height);
            hint->anchoredPosition.y = (top - floor) / scale + gap;
            out.hint = RectOf(hint, width, height);
        }
    }
    out.objective = RectOf(objective, width, height);
    out.pause = RectOf(pause, width, height);

    // The band between the bottom group and the top row, for what floats over the view (the
    // kill popup).
    float bottom = floor;
    for (const tf::Rect& r : {out.hint, out.boost, out.bite})
        if (r.height > 0) bottom = std::max(bottom, r.y + r.height);
    float top = static_cast<float>(height);
    for (const tf::Rect& r : {out.objective, out.pause})
        if (r.height > 0) top = std::min(top, r.y);
    const float g = gap * scale;
    out.markers = {0, bottom + g, static_cast<float>(width), std::max(0.0f, top - g - (bottom + g))};
    tf::HudMarkers::SetSafeArea(out.markers);
    // Markers sit on their targets; only the HUD's own pieces push them aside.
    out.keepOut.clear();
    for (const tf::Rect& r : {out.banner, out.objective, out.pause, out.hint, out.boost, out.bite})
        if (r.width > 0 && r.height > 0) out.keepOut.push_back(r);
    tf::HudMarkers::SetKeepOut(out.keepOut);
    tf::HudMarkers::SetScale(scale);
    return out;
}
