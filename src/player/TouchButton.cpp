#include "player/TouchButton.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

void TouchButton::SyncKeys() const {
    if (keys.empty() || !IsActiveAndEnabled()) return;
    const long frame = tf::Time::FrameCount();
    const unsigned long run = tf::Runtime::Current().RunId();
    if (frame == m_KeysSyncedFrame && run == m_KeysSyncedRun) return;
    m_KeysSyncedFrame = frame;
    m_KeysSyncedRun = run;
    // Only the press follows the touches' blocking (a shade, a full-screen ad): a key held when
    // a panel opens still lets go.
    const bool wentDown = std::any_of(keys.begin(), keys.end(), [](tf::Key k) { return tf::Input::GetKeyDown(k); }) &&
                          !m_KeyHeld && tf::UiSystem::KeysReach(GetSceneObject());
    const bool held = std::any_of(keys.begin(), keys.end(), [](tf::Key k) { return tf::Input::GetKey(k); });
    if (wentDown && !m_KeyHeld) {
        m_KeyHeld = true;
        m_Pressed = true;
        m_LastPressedFrame = frame;
    }
    // A tap within one frame went down above and comes up here.
    if (m_KeyHeld && !held) {
        m_KeyHeld = false;
        m_Pressed = false;
        m_ReleasedFrame = frame;
    }
}

bool TouchButton::GetButton() const {
    SyncKeys();
    return m_Pressed;
}

bool TouchButton::GetButtonDown() const { return tf::Time::FrameCount() == LastPressedFrame() + 1; }

bool TouchButton::GetButtonUp() const { return tf::Time::FrameCount() == ReleasedFrame() + 1; }

long TouchButton::LastPressedFrame() const {
    SyncKeys();
    return m_LastPressedFrame;
}

long TouchButton::ReleasedFrame() const {
    SyncKeys();
    return m_ReleasedFrame;
}

void TouchButton::OnPointerDown(const tf::PointerEventData&) {
    SyncKeys();
    m_Pressed = true;
    m_LastPressedFrame = tf::Time::FrameCount();
}

void TouchButton::OnPointerUp(const tf::PointerEventData&) {
    SyncKeys();
    Release();
}

// Every frame's key changes must be taken, also in frames in which nobody polls.
void TouchButton::OnUpdate() { SyncKeys(); }

void TouchButton::OnDisable() {
    Release();
    m_KeyHeld = false;  // a key still down when enabled again does not press until pressed anew
}

void TouchButton::Release() {
    m_Pressed = false;
    m_ReleasedFrame = tf::Time::FrameCount();
}

void TouchButton::Reflect(tf::TypeBuilder<TouchButton>& t) { t.Field("keys", &TouchButton::keys); }
