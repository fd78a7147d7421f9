/*
 * Sets a canvas's scale from the screen's size and density. Each pass first chooses the match
 * between width and height, then asks the canvas for the resulting scale, and replaces that with a
 * fixed factor if controls or text would come out too small. The smallest control and text come
 * from a walk over the canvas's children, kept until the screen size changes.
 */
#include "frontend/CanvasFit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "frontend/UprightLayout.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTransform.h"

void CanvasFit::Reflect(tf::TypeBuilder<CanvasFit>& t) {
    t.Field("contentWidth", &CanvasFit::contentWidth).Range(0, 100000);
    t.Field("minControl", &CanvasFit::minControl).Range(0, 1000);
    t.Field("minText", &CanvasFit::minText).Range(0, 1000);
}

// For a 1920 by 1080 reference, content 1200 and a 1080 by 1920 screen, the height alone would
// give a scale of 1.78, but the content fits only at 0.9. Solving for 0.9 gives a match of about
// 0.41.
float CanvasFit::MatchFor(float refW, float refH, float content, float w, float h) {
    if (refW <= 0 || refH <= 0 || w <= 0 || h <= 0) return 1;
    if (content <= 0) content = refW;
    // The canvas scales by 2^(lw + (lh - lw) * match) (see Canvas): solve for the scale wanted.
    const float lw = std::log2(w / refW), lh = std::log2(h / refH);
    const float wanted = std::min(lh, std::log2(w / content));
    // When the two ratios agree, every match gives the same scale and the division below would be
    // by almost zero.
    if (wanted >= lh || std::abs(lh - lw) < 1e-6f) return 1;
    return std::clamp((wanted - lw) / (lh - lw), 0.0f, 1.0f);
}

// The stricter need wins. At 192 dpi a CSS px is 2 pixels, so a 40-unit control with a minimum of
// 44 needs 2.2, a 16-unit text with a minimum of 12 needs 1.5, and the result is 2.2.
float CanvasFit::FloorScale(float controlUnits, float textUnits, float dpi, float minControl, float minText) {
    const float css = dpi > 0 ? dpi / 96.0f : 1.0f;  // pixels per CSS px
    float s = 0;
    if (controlUnits > 0) s = std::max(s, minControl * css / controlUnits);
    if (textUnits > 0) s = std::max(s, minText * css / textUnits);
    return s;
}

namespace {

bool TakesTouches(const tf::SceneObject& o) {
    for (const auto& c : o.Components())
        if (dynamic_cast<tf::IPointerDownHandler*>(c.get()) || dynamic_cast<tf::IPointerUpHandler*>(c.get()) ||
            dynamic_cast<tf::IPointerClickHandler*>(c.get()))
            return true;
    return false;
}

/// The object's size in canvas units on each axis, when it does not depend on the screen's.
struct Units {
    std::optional<float> w, h;
};

// Carries each parent's size down the tree; an empty axis means the size depends on the screen. An
// object without a UiTransform passes its parent's size on unchanged.
void Walk(const tf::Transform& t, Units parent, CanvasFit::Smallest& out) {
    for (const tf::Transform* child : t.Children()) {
        const tf::SceneObject& o = child->GetSceneObject();
        if (o.GetComponent<tf::Canvas>()) continue;  // a nested canvas fits itself
        Units u = parent;
        if (const tf::UiTransform* ut = o.GetComponent<tf::UiTransform>()) {
            // The placement the object will have on this screen, also while it is hidden.
            tf::Vec2 aMin = ut->anchorMin, aMax = ut->anchorMax, size = ut->sizeDelta;
            if (const UprightLayout* up = o.GetComponent<UprightLayout>(); up && UprightLayout::Upright()) {
                aMin = up->anchorMin;
                aMax = up->anchorMax;
                size = up->sizeDelta;
            } else if (up) {
                aMin = up->AuthoredAnchorMin();
                aMax = up->AuthoredAnchorMax();
                size = up->AuthoredSizeDelta();
            }
            const auto axis = [](float span, float delta, std::optional<float> p) -> std::optional<float> {
                // Anchors that meet make the size independent of the parent, so it is known even
                // below a stretched one. Otherwise a 400-unit parent, anchors 0.25 to 0.75 and a
                // delta of -20 give 180.
                if (span == 0) return std::max(0.0f, delta);
                if (!p) return std::nullopt;
                return std::max(0.0f, span * *p + delta);
            };
            u.w = axis(aMax.x - aMin.x, size.x, parent.w);
            u.h = axis(aMax.y - aMin.y, size.y, parent.h);
        }
        if (TakesTouches(o)) {
            // With only one axis known, that one counts; with neither, the control is left out.
            std::optional<float> side = u.w && u.h ? std::min(*u.w, *u.h) : u.w ? u.w : u.h;
            if (side && *side > 0 && (out.control == 0 || *side < out.control)) out.control = *side;
        }
        if (const tf::Text* text = o.GetComponent<tf::Text>())
            if (text->fontSize > 0 && (out.text == 0 || static_cast<float>(text->fontSize) < out.text))
                out.text = static_cast<float>(text->fontSize);
        Walk(*child, u, out);
    }
}

}  // namespace

CanvasFit::Smallest CanvasFit::SmallestOf(const tf::Canvas& canvas) {
    Smallest out;
    Walk(canvas.GetTransform(), {}, out);
    return out;
}

void CanvasFit::OnStart() { Fit(); }
void CanvasFit::OnLateUpdate() { Fit(); }

void CanvasFit::Fit() {
    tf::Canvas* canvas = GetSceneObject().GetComponent<tf::Canvas>();
    if (!canvas) return;
    const float w = static_cast<float>(tf::Screen::Width()), h = static_cast<float>(tf::Screen::Height());
    // The initial 0 by 0 makes the first pass measure. Controls added or resized later at the same
    // screen size are not measured again.
    if (m_MeasuredFor != tf::Vec2(w, h)) {  // a turned screen may have rearranged the controls
        m_Smallest = SmallestOf(*canvas);
        m_MeasuredFor = {w, h};
    }
    if (contentWidth > 0)
        canvas->matchWidthOrHeight = MatchFor(canvas->referenceResolution.x, canvas->referenceResolution.y, contentWidth, w, h);
    // An earlier frame may have switched this off for the floor. It goes back on before the fitted
    // scale is read, so the canvas can return to screen scaling.
    canvas->scaleWithScreen = true;
    const float fitted = canvas->ScaleFor(w, h);
    const float floor = FloorScale(m_Smallest.control, m_Smallest.text, tf::Screen::Dpi(), minControl, minText);
    // The floor takes precedence over fitting contentWidth.
    if (floor > fitted) {
        canvas->scaleWithScreen = false;
        canvas->scaleFactor = floor;
    }
}
