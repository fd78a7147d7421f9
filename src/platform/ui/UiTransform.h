#pragma once
// UiTransform: the rectangle of a UI object, laid out inside its parent's rectangle (the
// canvas's is the whole screen). Screen rectangles are in pixels, origin bottom left, y up.
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent rectangle
//   pivot                the point of the rectangle that anchoredPosition places (0..1)
//   sizeDelta            size added to the anchor box (the size itself when the anchors meet)
//   anchoredPosition     the pivot's offset from the anchor box's pivot-point
//   avoidReserved        lay out in the part of the parent above the screen's reserved area
// Offsets and sizes are canvas units (see Canvas). An object without a UiTransform below a
// canvas takes its parent's rectangle.
//
// The reserved area is what another kind shows over the screen at the bottom whether or not it
// is up now (the runner reserves the ads' banner area): an element with avoidReserved counts its
// parent's rectangle from the area's top edge up, so neither it nor its children go under it.
// Shades and touch pads leave the flag off and keep the whole screen.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Rect.h"

namespace tf {

class Canvas;

class UiTransform : public Component, public IScreenTarget {
    TF_COMPONENT(UiTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};
    bool avoidReserved = false;

    /// The rectangle inside `parent` (pixels) with `scale` pixels per canvas unit; with
    /// avoidReserved, the parent is first cut to what lies above `reservedTop` (pixels from the
    /// screen's bottom).
    Rect Layout(const Rect& parent, float scale, float reservedTop = 0) const;
    /// Degrees counter-clockwise the object's Transform turns it on screen (its local rotation
    /// about z), about the pivot of its laid-out rectangle.
    float Turn() const;
    /// `parent` (the placement of the parent's rectangle) after this object's turn about its pivot.
    UiPlacement Place(const UiPlacement& parent, const Rect& rect) const;
    /// The rectangle on the current screen (Screen::Width/Height), walking up to the canvas.
    Rect ScreenRect() const;
    /// The centre of ScreenRect() where it shows on screen, turns included (input scripts press
    /// objects there).
    std::optional<Vec2> ScreenCenter() const override;

    static void Reflect(TypeBuilder<UiTransform>& t);
};

/// What another kind keeps for itself on a screen of this size (pixels, origin bottom left);
/// set once by the host. Without one, nothing is reserved.
using ReservedAreaFn = Rect (*)(int width, int height);
void SetReservedScreenArea(ReservedAreaFn area);
Rect ReservedScreenArea(int width, int height);
/// The reserved area's top edge: where elements with avoidReserved start (0 without one).
float ReservedTop(float screenWidth, float screenHeight);

/// The rectangle of `object` on a screen of this size, or nothing when it is not under a canvas
/// and has no UiTransform. The rectangle is the unturned layout; `placement`, when given,
/// receives how it sits on screen.
std::optional<Rect> ScreenRectOf(const SceneObject& object, float screenWidth, float screenHeight,
                                 UiPlacement* placement = nullptr);

}  // namespace tf
