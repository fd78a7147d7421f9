#pragma once
// The drag surface that steers the orbit camera: a screen-space UI element that turns the
// movement of the finger that went down on it into a per-frame Output (x horizontal, y vertical,
// in units of Sensitivity per screen width or height).
//
// The tracked finger is looked up among the current touches by its pointer id, not by its place
// in the touch list: when an earlier finger lifts (the boost button released while steering) the
// list shifts, and a lookup by place would freeze the drag or follow another finger.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/PointerEvents.h"

class TouchPad : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler {
    TF_COMPONENT(TouchPad)
public:
    float Sensitivity = 60;  ///< 1..100: output per full screen width (or height) of finger travel
    tf::Vec3 Output{0};      ///< this frame's drag; z stays 0

    void OnPointerDown(const tf::PointerEventData& event) override;
    /// Any finger lifted from the pad ends the drag, the tracked one or not.
    void OnPointerUp(const tf::PointerEventData& event) override;

    bool IsDragging() const { return m_Dragging; }
    /// The tracked finger's pointer id; -1 when idle.
    int PointerId() const { return m_ID; }

    static void Reflect(tf::TypeBuilder<TouchPad>& t);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Release();

    tf::Vec2 pointerDelta{0};
    tf::Vec3 m_PreviousMouse{0};
    bool m_Dragging = false;
    int m_ID = -1;
};
