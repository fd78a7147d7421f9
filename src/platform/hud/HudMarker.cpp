/*
 * Places an icon for each enabled marker over its target in the picture, or at the screen's edge
 * with a direction when the target is out of view. On drawing, one shared overlay asks PlaceAll
 * for all positions; PlaceAll projects each target through Place, moves icons off the keep-out
 * rectangles with PushClear and spreads edge markers that would overlap. Placements match the
 * enabled list index by index, which both the drawing and the stacking rely on. The list, the
 * on/off switch, the keep-out rectangles and the scale live in per-run state.
 */
#include "platform/hud/HudMarker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDrawList.h"

namespace tf {

namespace {

// Kept per run, so markers, keep-out rectangles and scale from one run do not reach the next.
struct HudState : RunState {
    std::vector<HudMarker*> enabled;
    bool packageEnabled = true;  // each run starts with the package on
    Rect safeArea;
    std::vector<Rect> keepOut;
    float scale = 1;
};

std::vector<HudMarker*>& EnabledList() { return PerRun<HudState>().enabled; }

// A screen without height gets an aspect of 1 instead of a division by zero.
Mat4 ViewProjection(const Camera& camera, Vec2 screen) {
    return camera.ProjectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f) * camera.ViewMatrix();
}

// Places and draws in one pass, so the icons use this frame's camera and the size of the surface
// being drawn.
class MarkerOverlay final : public IUiOverlay {
public:
    void DrawOverlay(UiDrawList& list, int width, int height) override {
        const Camera* camera = Camera::Main();
        if (!camera || !HudMarkers::Enabled()) return;
        const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
        HudMarker::PlaceAll(screen, m_Placements);
        const std::vector<MarkerPlacement>& placements = m_Placements;
        const auto& markers = HudMarker::AllEnabled();
        for (size_t i = 0; i < placements.size() && i < markers.size(); ++i) {
            const HudMarker* m = markers[i];
            const MarkerPlacement& p = placements[i];
            const float k = HudMarkers::Scale(), size = m->size * k, arrowSize = m->arrowSize * k;
            QuadStyle icon;
            Image::ParseSprite(m->icon, icon.shape);
            list.AddQuad({p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size}, m->color, icon);
            if (p.ShowsArrow()) {
                // The arrow stands just outside the icon, toward the target.
                const float r = (size + arrowSize) * 0.5f;
                const float a = p.arrowAngle * Math::Deg2Rad;
                // Half of each size puts the two quads edge to edge along an axis: a 40 pixel icon
                // and a 20 pixel arrow have centres 30 pixels apart.
                const Vec2 c = p.position + Vec2(std::cos(a), std::sin(a)) * r;
                QuadStyle arrow;
                arrow.shape = SpriteShape::Arrow;
                arrow.rotation = p.arrowAngle;
                list.AddQuad({c.x - arrowSize * 0.5f, c.y - arrowSize * 0.5f, arrowSize, arrowSize}, m->color, arrow);
            }
        }
    }

private:
    std::vector<MarkerPlacement> m_Placements;  // keeps its capacity: a steady frame allocates nothing
};

// Tests a square icon against a rectangle by growing the rectangle by `half` on each side and
// testing the centre alone. For x 100, width 50 and half 20, centres between 80 and 170 cover it;
// the strict comparisons let an icon touch the edge.
bool Covers(const Rect& r, Vec2 p, float half) {
    return p.x > r.x - half && p.x < r.x + r.width + half && p.y > r.y - half && p.y < r.y + r.height + half;
}

bool Clear(Vec2 p, std::span<const Rect> keepOut, float half) {
    return std::none_of(keepOut.begin(), keepOut.end(), [&](const Rect& r) { return Covers(r, p, half); });
}

/// The nearest point to `p` inside [lo, hi] where an icon `half` pixels out from its centre
/// covers none of `keepOut`: `p` itself when it is clear, else a point just past an edge of a
/// rectangle (or a corner between two). `p` clamped when nothing is clear.
Vec2 PushClear(Vec2 p, Vec2 lo, Vec2 hi, std::span<const Rect> keepOut, float half) {
    p = glm::clamp(p, lo, hi);
    if (Clear(p, keepOut, half)) return p;
    constexpr float kNudge = 0.5f;  // off the edge, not on it
    // Candidates: p's own x or y, or just past either side of a rectangle, on each axis.
    const auto candidate = [&](size_t i, float own, bool xAxis) {
        // Index 0 is the point's own coordinate; 1 and 2 are the low and high sides of the first
        // rectangle, 3 and 4 those of the second. For x 100, width 200 and half 20 the sides give
        // 79.5 and 320.5.
        if (i == 0) return own;
        const Rect& r = keepOut[(i - 1) / 2];
        const bool low = (i - 1) % 2 == 0;
        return xAxis ? (low ? r.x - half - kNudge : r.x + r.width + half + kNudge)
                     : (low ? r.y - half - kNudge : r.y + r.height + half + kNudge);
    };
    // Each x candidate is paired with each y candidate and checked against each rectangle, so the
    // work grows with the cube of the rectangle count; keep that list short.
    const size_t n = 1 + 2 * keepOut.size();
    Vec2 best = p;
    float bestDistance = INFINITY;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            // Clamping comes before the Clear test because it can push a candidate back over a
            // rectangle.
            const Vec2 c = glm::clamp(Vec2(candidate(i, p.x, true), candidate(j, p.y, false)), lo, hi);
            const float d = glm::distance(c, p);
            if (d < bestDistance && Clear(c, keepOut, half)) {
                best = c;
                bestDistance = d;
            }
        }
    return best;
}

// One instance serves all markers. It is registered by address, so it must outlive its
// registration.
MarkerOverlay g_Overlay;

}  // namespace

Vec3 HudMarker::TargetPosition() const { return target ? target->Position() : GetTransform().Position(); }

// Works only from its arguments and knows nothing of other markers, so overlaps are left to
// PlaceAll. Positions are in pixels, with y growing in the same direction as the projection's y.
// Empty `bounds` mean the whole screen.
MarkerPlacement HudMarker::Place(const Vec3& world, const Mat4& viewProjection, Vec2 screen, float margin,
                                 const Rect& bounds, std::span<const Rect> keepOut, float iconSize) {
    const Rect area = bounds.width > 0 && bounds.height > 0 ? bounds : Rect{0, 0, screen.x, screen.y};
    // The inset area, never inverted: a margin wider than the area pins the marker to its middle.
    const Vec2 lo = glm::min(area.Min() + Vec2(margin), area.Center());
    const Vec2 hi = glm::max(area.Max() - Vec2(margin), area.Center());
    const float half = iconSize * 0.5f;
    const Vec4 clip = viewProjection * Vec4(world, 1);
    const Vec2 halfScreen = screen * 0.5f;
    MarkerPlacement out;
    // Only points in front of the camera can be on screen; a w near zero would also make the
    // division blow up.
    if (clip.w > 1e-5f) {
        const Vec2 ndc = Vec2(clip) / clip.w;
        if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
            // On the target, unless that covers a control: then just clear of it, pointing back.
            const Vec2 target = halfScreen + ndc * halfScreen;
            out.onScreen = true;
            out.position = PushClear(target, lo, hi, keepOut, half);
            // The clamp to the inset area counts as a move too: on a 1000 pixel wide screen with
            // margin 50, a target at x 980 is shown at 950 with an arrow angle of 0. Half a pixel
            // of tolerance ignores rounding.
            if (glm::distance(out.position, target) > 0.5f) {
                out.moved = true;
                const Vec2 d = target - out.position;
                out.arrowAngle = std::atan2(d.y, d.x) * Math::Rad2Deg;
            }
            return out;
        }
    }
    // Behind the camera the projection mirrors the point; dividing by |w| keeps the direction
    // in which the camera must turn.
    Vec2 dir = Vec2(clip) / std::max(std::abs(clip.w), 1e-5f) * halfScreen;
    // A target straight behind the camera gives no direction, so one is chosen, toward lower y;
    // atan2 and the edge search below need a non-zero vector.
    if (glm::length(dir) < 1e-4f) dir = Vec2(0, -1);
    // From the screen's centre (held inside the area) along the direction to the area's edge.
    const Vec2 from = glm::clamp(halfScreen, lo, hi);
    // How many times `dir` fits between the start and the border it heads for on one axis. An axis
    // it barely moves along gives infinity, leaving the choice to the other.
    const auto reach = [](float d, float f, float l, float h) {
        if (d > 1e-6f) return (h - f) / d;
        if (d < -1e-6f) return (l - f) / d;
        return INFINITY;
    };
    // The nearer border wins. On a 1000 by 500 screen with margin 50, dir (1000, 100) from (500,
    // 250) gives 0.45 and 2, so the marker lands at (950, 295).
    const float t = std::min(reach(dir.x, from.x, lo.x, hi.x), reach(dir.y, from.y, lo.y, hi.y));
    out.position = PushClear(from + dir * (std::isfinite(t) ? t : 0.0f), lo, hi, keepOut, half);
    out.arrowAngle = std::atan2(dir.y, dir.x) * Math::Rad2Deg;
    return out;
}

// Fills `out` in the order of AllEnabled, one entry per marker, or leaves it empty without a
// camera or with markers switched off. Earlier markers keep their place and later ones step aside.
void HudMarker::PlaceAll(Vec2 screen, std::vector<MarkerPlacement>& out) {
    out.clear();
    const Camera* camera = Camera::Main();
    if (!camera || !HudMarkers::Enabled()) return;
    const Mat4 vp = ViewProjection(*camera, screen);
    const float k = HudMarkers::Scale();
    const std::vector<Rect>& keepOut = HudMarkers::KeepOut();
    const auto& markers = AllEnabled();
    for (size_t i = 0; i < markers.size(); ++i) {
        const HudMarker& m = *markers[i];
        const float size = m.size * k, margin = m.edgeMargin * k;
        MarkerPlacement p = Place(m.TargetPosition(), vp, screen, margin, {}, keepOut, size);
        if (!p.onScreen) {
            // Clamped markers of nearby targets stack along the edge instead of covering each other.
            const Vec2 lo(margin), hi = glm::max(screen - Vec2(margin), Vec2(margin));
            // Markers on the left or right edge stack vertically and others horizontally, in both
            // cases toward the middle of the screen so that the stack has room.
            const bool onSide = std::abs(p.position.x - lo.x) < 1 || std::abs(p.position.x - hi.x) < 1;
            const Vec2 along = onSide ? Vec2(0, p.position.y > screen.y * 0.5f ? -1 : 1) : Vec2(p.position.x > screen.x * 0.5f ? -1 : 1, 0);
            // Each move can run into another marker, or be pushed back by a keep-out rectangle, so
            // the search repeats but is bounded; after 16 moves the marker stays where it is.
            for (int guard = 0; guard < 16; ++guard) {
                const auto hit = std::find_if(out.begin(), out.end(), [&](const MarkerPlacement& q) {
                    // The position in `out` is also the index of the marker that owns the
                    // placement, which gives its size.
                    const size_t j = static_cast<size_t>(&q - out.data());
                    const float need = (size + markers[j]->size * k) * 0.5f;
                    return !q.onScreen && std::abs(q.position.x - p.position.x) < need && std::abs(q.position.y - p.position.y) < need;
                });
                if (hit == out.end()) break;
                const size_t j = static_cast<size_t>(&*hit - out.data());
                // The extra gap puts the new spot beyond the overlap test: two 40 pixel icons at
                // scale 1 collide below 40 pixels and are set 42 apart.
                const float need = (size + markers[j]->size * k) * 0.5f + 2 * k;
                const Vec2 next = onSide ? Vec2(p.position.x, hit->position.y + along.y * need)
                                         : Vec2(hit->position.x + along.x * need, p.position.y);
                // Stepping along the edge may land on a control, so the keep-out rule is applied
                // again. The arrow angle stays as Place set it.
                p.position = PushClear(next, lo, hi, keepOut, size * 0.5f);
            }
        }
        out.push_back(p);
    }
}

// Runs the full placement, because a marker's spot can depend on those enabled before it.
std::optional<MarkerPlacement> HudMarker::Placement() const {
    const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    std::vector<MarkerPlacement> all;
    PlaceAll(screen, all);
    const auto& markers = AllEnabled();
    for (size_t i = 0; i < all.size() && i < markers.size(); ++i)
        if (markers[i] == this) return all[i];
    // Not enabled: placed alone.
    const Camera* camera = Camera::Main();
    if (!camera || !HudMarkers::Enabled()) return std::nullopt;
    const float k = HudMarkers::Scale();
    return Place(TargetPosition(), ViewProjection(*camera, screen), screen, edgeMargin * k, {}, HudMarkers::KeepOut(), size * k);
}

const std::vector<HudMarker*>& HudMarker::AllEnabled() { return EnabledList(); }

void HudMarker::OnEnable() {
    EnabledList().push_back(this);
    AddUiOverlay(&g_Overlay);
}

void HudMarker::OnDisable() {
    std::erase(EnabledList(), this);
    // The overlay is shared, so it goes only with the last enabled marker.
    if (EnabledList().empty()) RemoveUiOverlay(&g_Overlay);
}

void HudMarker::Reflect(TypeBuilder<HudMarker>& t) {
    t.Field("target", &HudMarker::target);
    t.Field("icon", &HudMarker::icon);
    t.Field("color", &HudMarker::color);
    t.Field("size", &HudMarker::size).Range(1, 4096);
    t.Field("edgeMargin", &HudMarker::edgeMargin).Range(0, 4096);
    t.Field("arrowSize", &HudMarker::arrowSize).Range(1, 4096);
}

// These accessors reach the current run's state, which PlaceAll reads afresh on each call, so a
// change shows at the next placement.
void HudMarkers::SetEnabled(bool enabled) { PerRun<HudState>().packageEnabled = enabled; }
bool HudMarkers::Enabled() { return PerRun<HudState>().packageEnabled; }
void HudMarkers::SetSafeArea(const Rect& area) { PerRun<HudState>().safeArea = area; }
Rect HudMarkers::SafeArea() { return PerRun<HudState>().safeArea; }
void HudMarkers::SetKeepOut(std::vector<Rect> rects) { PerRun<HudState>().keepOut = std::move(rects); }
const std::vector<Rect>& HudMarkers::KeepOut() { return PerRun<HudState>().keepOut; }
// Zero, negative, infinite and NaN scales fall back to 1, since the scale multiplies the icon
// sizes, arrows and margins.
void HudMarkers::SetScale(float scale) { PerRun<HudState>().scale = scale > 0 && std::isfinite(scale) ? scale : 1.0f; }
float HudMarkers::Scale() { return PerRun<HudState>().scale; }

void RegisterHudComponents(ComponentRegistry& registry) { registry.Register<HudMarker>(); }

}  // namespace tf
