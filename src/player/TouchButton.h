#pragma once
// An on-screen hold button for gameplay. It records pointer downs and ups by frame number, so any
// number of readers can poll it in one frame and all get the same answer: a down (or up) is
// reported during the one frame after the frame in which it happened.
//
// On a desktop, `keys` (keyboard keys, mouse buttons, gamepad buttons) hold the button as a
// finger does: the first bound key going down presses it, the last one coming up releases it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Keys.h"
#include "platform/scene/Registry.h"
#include "platform/ui/PointerEvents.h"

class TouchButton : public tf::Component, public tf::IPointerDownHandler, public tf::IPointerUpHandler {
    TF_COMPONENT(TouchButton)
public:
    /// Keys that hold the button like a finger ("Space", "MouseLeft", "PadRightTrigger").
    std::vector<tf::Key> keys;

    /// A pointer (or a bound key) is down on the button.
    bool GetButton() const;
    /// The previous frame had a pointer-down.
    bool GetButtonDown() const;
    /// The previous frame had a pointer-up (or the button was disabled then).
    bool GetButtonUp() const;

    long LastPressedFrame() const;
    long ReleasedFrame() const;

    void OnPointerDown(const tf::PointerEventData& event) override;
    void OnPointerUp(const tf::PointerEventData& event) override;

    static void Reflect(tf::TypeBuilder<TouchButton>& t);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Release();
    // Takes this frame's key changes into the state; the first call of a frame does the work,
    // so readers that poll before the button's own update see the same answer.
    void SyncKeys() const;

    mutable bool m_Pressed = false;
    // -2, so that frame 1 (the first) does not report a press or release that never happened.
    mutable long m_LastPressedFrame = -2;
    mutable long m_ReleasedFrame = -2;
    mutable bool m_KeyHeld = false;
    mutable long m_KeysSyncedFrame = -1;
    mutable unsigned long m_KeysSyncedRun = 0;
};
