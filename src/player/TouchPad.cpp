#include "player/TouchPad.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace {
int ShorterSide() { return std::min(tf::Screen::Width(), tf::Screen::Height()); }
}  // namespace

float TouchPad::OutputPerPixel() const { return ShorterSide() > 0 ? Sensitivity / static_cast<float>(ShorterSide()) : 0.0f; }

void TouchPad::OnPointerDown(const tf::PointerEventData& event) {
    m_Dragging = true;
    m_ID = event.pointerId;
    m_PreviousMouse = {event.position.x, event.position.y, 0};
    // The mouse is pointer 0: its click on the pad captures it for looking around.
    if (mouseLook && event.pointerId == 0 && tf::Input::HasFocus() && tf::Time::TimeScale() > 0) {
        tf::Cursor::SetLockState(tf::CursorLockMode::Locked);
        tf::Cursor::SetVisible(false);
        m_CapturedCursor = true;
    }
}

void TouchPad::GiveBackCursor() {
    // The flag keeps this from unlocking a cursor that other code locked, and makes repeated calls
    // in a paused game harmless.
    if (!m_CapturedCursor) return;
    m_CapturedCursor = false;
    if (tf::Cursor::LockState() != tf::CursorLockMode::Locked) return;  // someone else has it now
    tf::Cursor::SetLockState(tf::CursorLockMode::None);
    tf::Cursor::SetVisible(true);
}

void TouchPad::OnPointerUp(const tf::PointerEventData&) { Release(); }

void TouchPad::OnDisable() {
    Release();
    GiveBackCursor();
}

void TouchPad::Release() {
    m_Dragging = false;
    m_ID = -1;
    Output = tf::Vec3(0);
    m_DesktopOutput = tf::Vec3(0);
}

tf::Vec2 TouchPad::DesktopTravel() const {
    tf::Vec2 travel{0};
    if (tf::UiSystem::InputCapture()) return travel;  // a full-screen ad takes the mouse and the sticks
    if (mouseLook && tf::Cursor::LockState() == tf::CursorLockMode::Locked) travel += tf::Input::MouseDelta() * mouseSensitivity;
    if (stickLook) {
        tf::Vec2 stick{tf::Input::GetAxis("RightStickX"), tf::Input::GetAxis("RightStickY")};
        const float length = glm::length(stick);
        if (length > StickDeadZone && std::isfinite(length)) {
            // Rescaled past the dead zone, so a small push turns slowly rather than jumping.
            stick *= std::min(1.0f, (length - StickDeadZone) / (1 - StickDeadZone)) / length;
            travel += stick * stickSpeed * tf::Time::DeltaTime() * static_cast<float>(ShorterSide());
        }
    }
    return travel;
}

void TouchPad::OnUpdate() {
    // Every panel that stops the game (tutorial steps too) needs the pointer to be clicked.
    if (tf::Time::TimeScale() == 0) GiveBackCursor();
    const float perPixel = OutputPerPixel();
    if (perPixel <= 0) return;
    // Last frame's mouse and stick share is not part of this frame's drag.
    Output -= m_DesktopOutput;
    m_DesktopOutput = tf::Vec3(0);
    if (m_Dragging && m_ID >= 0) {
        if (const tf::Touch* touch = tf::Input::FindTouch(m_ID)) {
            const tf::Vec2 p = touch->position;
            pointerDelta = {p.x - m_PreviousMouse.x, p.y - m_PreviousMouse.y};
            m_PreviousMouse = {p.x, p.y, 0};
            Output.x = perPixel * pointerDelta.x;
            Output.y = perPixel * pointerDelta.y;
        }
    }
    const tf::Vec2 travel = DesktopTravel();
    m_DesktopOutput = {perPixel * travel.x, perPixel * travel.y, 0};
    Output += m_DesktopOutput;
}

void TouchPad::Reflect(tf::TypeBuilder<TouchPad>& t) {
    t.Field("Sensitivity", &TouchPad::Sensitivity).Range(1, 100);
    t.Field("mouseLook", &TouchPad::mouseLook);
    t.Field("mouseSensitivity", &TouchPad::mouseSensitivity).Range(0.05, 10);
    t.Field("stickLook", &TouchPad::stickLook);
    t.Field("stickSpeed", &TouchPad::stickSpeed).Range(0, 5);
}
