#pragma once
// The drag surface that steers the orbit camera: a screen-space UI element that turns the
// movement of the finger that went down on it into a per-frame Output (x horizontal, y vertical,
// in units of Sensitivity per length of the screen's shorter side). Both axes and both ways up
// share that one scale, so a stroke of the thumb turns as far upright as turned, and as far
// across as up; on a phone's browser the pixels are device pixels, which the shorter side counts
// too, so the pixel ratio does not change it either.
//
// The tracked finger is looked up among the current touches by its pointer id, not by its place
// in the touch list: when an earlier finger lifts (the boost button released while steering) the
// list shifts, and a lookup by place would freeze the drag or follow another finger.
//
// On a desktop the pad also takes the mouse and the gamepad's right stick, fed as drags: with
// `mouseLook`, a mouse click on the pad captures the cursor, and while the cursor stays locked the
// mouse's motion counts as finger travel (times `mouseSensitivity`). The game releases the cursor
// where it releases it on a phone; the pad also gives back a cursor it captured when the game
// clock stops (every panel that pauses the game needs the pointer) or the pad is disabled. With
// `stickLook`, full deflection of the right stick travels
// `stickSpeed` shorter sides per second of game time.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/PointerEvents.h"

class TouchPad : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler {
    TF_COMPONENT(TouchPad)
public:
    float Sensitivity = 60;  ///< 1..100: output per the screen's shorter side of finger travel
    tf::Vec3 Output{0};      ///< this frame's drag; z stays 0

    bool mouseLook = false;
    float mouseSensitivity = 1;  ///< 0.05..10: mouse travel per pixel of finger travel
    bool stickLook = false;
    float stickSpeed = 0.5f;     ///< 0..5: shorter sides per second at full deflection
    static constexpr float StickDeadZone = 0.15f;

    void OnPointerDown(const tf::PointerEventData& event) override;
    /// Any finger lifted from the pad ends the drag, the tracked one or not.
    void OnPointerUp(const tf::PointerEventData& event) override;

    /// Output per pixel of travel on the current screen, the same on both axes; 0 without a screen.
    float OutputPerPixel() const;

    bool IsDragging() const { return m_Dragging; }
    /// The tracked finger's pointer id; -1 when idle.
    int PointerId() const { return m_ID; }

    static void Reflect(tf::TypeBuilder<TouchPad>& t);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Release();
    void GiveBackCursor();
    /// This frame's mouse and stick travel, in pixels.
    tf::Vec2 DesktopTravel() const;

    tf::Vec2 pointerDelta{0};
    tf::Vec3 m_PreviousMouse{0};
    bool m_Dragging = false;
    int m_ID = -1;
    tf::Vec3 m_DesktopOutput{0};  // the share of Output that came from the mouse and the stick
    bool m_CapturedCursor = false;
};
