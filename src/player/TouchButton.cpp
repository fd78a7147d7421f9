#include "player/TouchButton.h"

#include "platform/core/Time.h"

bool TouchButton::GetButtonDown() const { return tf::Time::FrameCount() == m_LastPressedFrame + 1; }

bool TouchButton::GetButtonUp() const { return tf::Time::FrameCount() == m_ReleasedFrame + 1; }

void TouchButton::OnPointerDown(const tf::PointerEventData&) {
    m_Pressed = true;
    m_LastPressedFrame = tf::Time::FrameCount();
}

void TouchButton::OnPointerUp(const tf::PointerEventData&) { Release(); }

void TouchButton::OnDisable() { Release(); }

void TouchButton::Release() {
    m_Pressed = false;
    m_ReleasedFrame = tf::Time::FrameCount();
}

