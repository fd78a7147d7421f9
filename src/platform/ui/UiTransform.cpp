/*
 * Turns anchored UI elements into pixel rectangles and, separately, into a rotation plus shift
 * that says where those rectangles show. ScreenRectOf climbs from an object to the nearest canvas,
 * then works back down, feeding the results of Layout and Place into the next child. Rectangles
 * stay unturned throughout, so a screen point must go through UiPlacement::Unapply before it is
 * compared with one.
 */
#include "platform/ui/UiTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace tf {

namespace {
ReservedAreaFn g_Reserved = nullptr;
}  // namespace

void SetReservedScreenArea(ReservedAreaFn area) { g_Reserved = area; }

Rect ReservedScreenArea(int width, int height) { return g_Reserved && width > 0 && height > 0 ? g_Reserved(width, height) : Rect{}; }

float ReservedTop(float screenWidth, float screenHeight) {
    const Rect r = ReservedScreenArea(static_cast<int>(screenWidth), static_cast<int>(screenHeight));
    // An empty area counts as 0 whatever its y, so Layout does not cut a parent that starts at the
    // screen's bottom.
    return r.width > 0 && r.height > 0 ? r.y + r.height : 0.0f;
}

Rect UiTransform::Layout(const Rect& outer, float scale, float reservedTop) const {
    Rect parent = outer;
    // A parent from 0 to 1000 with reservedTop 120 becomes 120 to 1000. Its children then start at
    // 120 and fail this test, so nothing is cut twice. The min keeps the height from going
    // negative when the parent lies wholly below the edge.
    if (avoidReserved && reservedTop > parent.y) {
        const float top = parent.y + parent.height;
        parent.y = std::min(reservedTop, top);
        parent.height = top - parent.y;
    }
    const Vec2 parentSize = parent.Size();
    const Vec2 span = anchorMax - anchorMin;
    // The object's Transform adds to the layout (tweens and scripts move UI that way): its local
    // position offsets the rectangle in canvas units and its scale grows it about the pivot.
    const Vec2 localScale = IsAttached() ? Vec2(GetTransform().LocalScale()) : Vec2(1);
    const Vec2 localOffset = IsAttached() ? Vec2(GetTransform().LocalPosition()) : Vec2(0);
    const Vec2 size = glm::max((span * parentSize + sizeDelta * scale) * localScale, Vec2(0));
    // With anchors 0 and 1, pivot 0.5 and a parent 800 wide from 0, the anchor point is 400. A
    // sizeDelta of -20 at scale 2 gives size 760, so the left edge lands at 400 - 380 = 20.
    const Vec2 anchorPoint = parent.Min() + (anchorMin + span * pivot) * parentSize;
    const Vec2 min = anchorPoint + (anchoredPosition + localOffset) * scale - pivot * size;
    return {min.x, min.y, size.x, size.y};
}

namespace {
Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0) return p;
    const float r = degrees * Math::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

Vec2 UiPlacement::Apply(Vec2 p) const { return Rotate(p, degrees) + shift; }
Vec2 UiPlacement::Unapply(Vec2 p) const { return Rotate(p - shift, -degrees); }

UiPlacement UiPlacement::Turned(float turn, Vec2 pivot) const {
    if (turn == 0) return *this;
    // p -> Apply(pivot + R(turn)(p - pivot)) = R(degrees + turn) p + Apply(pivot) - R(degrees + turn) pivot
    UiPlacement out;
    out.degrees = degrees + turn;
    // Keeps the pivot where it was: turning an identity placement by 90 about (10, 0) gives shift
    // (10, 0) - (0, 10) = (10, -10), which maps (10, 0) back to itself.
    out.shift = Apply(pivot) - Rotate(pivot, out.degrees);
    return out;
}

float UiTransform::Turn() const {
    if (!IsAttached()) return 0;
    // Where the local x axis points; a turn about z only (a tilt out of the screen has no 2D meaning).
    const Vec3 x = GetTransform().LocalRotation() * Vec3(1, 0, 0);
    if (std::abs(x.x) < 1e-6f && std::abs(x.y) < 1e-6f) return 0;
    const float degrees = std::atan2(x.y, x.x) * Math::Rad2Deg;
    // Snapping tiny angles to exactly 0 lets Turned return the parent's placement unchanged.
    return std::abs(degrees) < 1e-4f ? 0.0f : degrees;
}

UiPlacement UiTransform::Place(const UiPlacement& parent, const Rect& rect) const {
    return parent.Turned(Turn(), rect.Min() + pivot * rect.Size());
}

std::optional<Rect> ScreenRectOf(const SceneObject& object, float screenWidth, float screenHeight, UiPlacement* placement) {
    // Up to the canvas, then down again: each rectangle depends on its parent's.
    std::vector<const SceneObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const SceneObject& o = t->GetSceneObject();
        // The canvas's own object is not added to the chain, so a UiTransform on it has no effect
        // here and asking for the canvas itself yields the whole screen.
        if (const Canvas* c = o.GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        chain.push_back(&o);
    }
    if (!canvas && !object.GetComponent<UiTransform>()) return std::nullopt;
    const float scale = canvas ? canvas->ScaleFor(screenWidth, screenHeight) : 1.0f;
    const float reservedTop = ReservedTop(screenWidth, screenHeight);
    Rect rect{0, 0, screenWidth, screenHeight};
    UiPlacement placed;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const UiTransform* ut = (*it)->GetComponent<UiTransform>()) {
            rect = ut->Layout(rect, scale, reservedTop);
            placed = ut->Place(placed, rect);
        }
    if (placement) *placement = placed;
    return rect;
}

Rect UiTransform::ScreenRect() const {
    return ScreenRectOf(GetSceneObject(), static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))
        .value_or(Rect{});
}

std::optional<Vec2> UiTransform::ScreenCenter() const {
    UiPlacement placement;
    const auto rect = ScreenRectOf(GetSceneObject(), static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), &placement);
    return placement.Apply(rect.value_or(Rect{}).Center());
}

void UiTransform::Reflect(TypeBuilder<UiTransform>& t) {
    t.Field("anchorMin", &UiTransform::anchorMin).Range(0, 1);
    t.Field("anchorMax", &UiTransform::anchorMax).Range(0, 1);
    t.Field("pivot", &UiTransform::pivot);
    t.Field("sizeDelta", &UiTransform::sizeDelta);
    t.Field("anchoredPosition", &UiTransform::anchoredPosition);
    t.Field("avoidReserved", &UiTransform::avoidReserved);
}

}  // namespace tf
