#pragma once
// Axis-aligned rectangles in pixels. Which corner (x, y) is depends on the user: UiTransform
// rectangles are bottom-left based (screen convention), ImmediateGui rectangles top-left based.

#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Min edges inclusive, max edges exclusive, so neighbouring rectangles never both hit.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;

    static void Reflect(RecordBuilder<Rect>& b) {
        b.Field("x", &Rect::x);
        b.Field("y", &Rect::y);
        b.Field("width", &Rect::width);
        b.Field("height", &Rect::height);
    }
};

/// How a laid-out UI rectangle sits on screen: turned by `degrees` counter-clockwise about the
/// origin, then shifted. UI objects turn with their Transform's rotation about the z axis, about
/// their pivot, and carry their children with them.
struct UiPlacement {
    float degrees = 0;
    Vec2 shift{0};

    bool IsIdentity() const { return degrees == 0 && shift == Vec2(0); }
    Vec2 Apply(Vec2 p) const;
    /// The point that Apply takes to `p` (screen to the unturned layout).
    Vec2 Unapply(Vec2 p) const;
    /// This placement after first turning by `turn` degrees about `pivot` (layout pixels).
    UiPlacement Turned(float turn, Vec2 pivot) const;
};

/// Where text sits inside its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
TF_ENUM(TextAnchor, "upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft",
        "lowerCenter", "lowerRight")

}  // namespace tf
