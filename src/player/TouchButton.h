#pragma once
// An on-screen hold button for gameplay. It records pointer downs and ups by frame number, so any
// number of readers can poll it in one frame and all get the same answer: a down (or up) is
// reported during the one frame after the frame in which it happened.

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

class TouchButton : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler {
    TF_COMPONENT(TouchButton)
public:
    /// A pointer is down on the button.
    bool GetButton() const { return m_Pressed; }
    /// The previous frame had a pointer-down.
    bool GetButtonDown() const;
    /// The previous frame had a pointer-up (or the button was disabled then).
    bool GetButtonUp() const;

    long LastPressedFrame() const { return m_LastPressedFrame; }
    long ReleasedFrame() const { return m_ReleasedFrame; }

    void OnPointerDown(const tf::PointerEventData& event) override;
    void OnPointerUp(const tf::PointerEventData& event) override;

protected:
    void OnDisable() override;

private:
    void Release();

    bool m_Pressed = false;
    // -2, so that frame 1 (the first) does not report a press or release that never happened.
    long m_LastPressedFrame = -2;
    long m_ReleasedFrame = -2;
};
