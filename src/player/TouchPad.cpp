#include "player/TouchPad.h"

#include "platform/core/Screen.h"
#include "platform/input/Input.h"

void TouchPad::OnPointerDown(const tf::PointerEventData& event) {
    m_Dragging = true;
    m_ID = event.pointerId;
    m_PreviousMouse = {event.position.x, event.position.y, 0};
}

void TouchPad::OnPointerUp(const tf::PointerEventData&) { Release(); }

void TouchPad::OnDisable() { Release(); }

void TouchPad::Release() {
    m_Dragging = false;
    m_ID = -1;
    Output = tf::Vec3(0);
}

void TouchPad::OnUpdate() {
    if (!m_Dragging || m_ID < 0) return;
    const tf::Touch* touch = tf::Input::FindTouch(m_ID);
    if (!touch || tf::Screen::Width() <= 0 || tf::Screen::Height() <= 0) return;
    const tf::Vec2 p = touch->position;
    pointerDelta = {p.x - m_PreviousMouse.x, p.y - m_PreviousMouse.y};
    m_PreviousMouse = {p.x, p.y, 0};
    Output.x = Sensitivity * pointerDelta.x / static_cast<float>(tf::Screen::Width());
    Output.y = Sensitivity * pointerDelta.y / static_cast<float>(tf::Screen::Height());
}

void TouchPad::Reflect(tf::TypeBuilder<TouchPad>& t) { t.Field("Sensitivity", &TouchPad::Sensitivity).Range(1, 100); }
