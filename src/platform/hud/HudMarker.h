#pragma once
// HUD navigation markers: an icon on the screen over a target in the world. While the target is
// off screen or behind the camera, the marker sits on the screen's edge (inset by edgeMargin)
// in the target's direction and shows an arrow pointing that way.
//
// Scene settings: "target" (a Transform; the marker's own object when unset, so a marker made
// a child of its target follows it), "icon" (a built-in sprite name), "color", "size" (pixels at scale 1,
// see HudMarkers::SetScale),
// "edgeMargin" (pixels), "arrowSize" (pixels).
//
// The markers use the main camera (Camera::Main()) and draw under the UI canvases. HudMarkers
// switches the whole package on and off and takes the rectangles markers keep off (the HUD's
// controls): a marker sits on its target unless its icon would cover one of them, and is then
// moved just clear of it, with the arrow pointing at its target. Markers clamped to the edge
// stack along it rather than cover each other.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Rect.h"

namespace tf {

class Camera;

/// Where a marker goes on a screen.
struct MarkerPlacement {
    Vec2 position{0};       ///< pixels, origin bottom left
    bool onScreen = false;  ///< false: clamped to the edge, with the arrow
    bool moved = false;     ///< on screen but pushed off its target (a control, a neighbour): with the arrow
    float arrowAngle = 0;   ///< degrees counter-clockwise from +x (screen right), toward the target
    bool ShowsArrow() const { return !onScreen || moved; }
};

class HudMarker : public Component {
    TF_COMPONENT(HudMarker)
public:
    Ref<Transform> target;
    std::string icon = "circle";
    Color color{1, 0.85f, 0.2f, 1};
    float size = 36;
    float edgeMargin = 32;
    float arrowSize = 24;

    /// The point the marker follows in world space.
    Vec3 TargetPosition() const;
    /// The placement for the main camera on the current screen; nothing without a main camera
    /// or while the package is switched off.
    std::optional<MarkerPlacement> Placement() const;

    /// Projects `world` with `viewProjection` onto a screen of `screenSize` pixels; the marker
    /// stays inside `bounds` (pixels; the whole screen when empty) inset by `edgeMargin`, and its
    /// icon (`iconSize` pixels across) off every rectangle of `keepOut`.
    static MarkerPlacement Place(const Vec3& world, const Mat4& viewProjection, Vec2 screenSize, float edgeMargin,
                                 const Rect& bounds = {}, std::span<const Rect> keepOut = {}, float iconSize = 0);
    /// Every enabled marker's placement for the main camera on a screen of `screenSize` into
    /// `out`, in AllEnabled's order, clamped markers stacked; empty without a main camera or while
    /// off. `out` keeps its capacity from call to call.
    static void PlaceAll(Vec2 screenSize, std::vector<MarkerPlacement>& out);

    /// Enabled markers, in enable order.
    static const std::vector<HudMarker*>& AllEnabled();

    static void Reflect(TypeBuilder<HudMarker>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class HudMarkers {
public:
    /// Shows or hides every marker; on by default at the start of each run.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    /// The band the HUD leaves free between its bottom group and its top row (pixels, origin
    /// bottom left; empty for the whole screen), for feedback floating over the view such as
    /// the kill popup. Markers are not held to it: they keep off KeepOut only. Reset at the start
    /// of each run.
    static void SetSafeArea(const Rect& area);
    static Rect SafeArea();
    /// Rectangles (pixels) no marker's icon covers: the HUD's controls. None at the start of a run.
    static void SetKeepOut(std::vector<Rect> rects);
    static const std::vector<Rect>& KeepOut();
    /// Pixels per marker unit (size, arrowSize, edgeMargin), so markers grow with the HUD's
    /// canvas; 1 at the start of each run.
    static void SetScale(float scale);
    static float Scale();
};

/// Registers HudMarker.
void RegisterHudComponents(ComponentRegistry& registry);

}  // namespace tf
