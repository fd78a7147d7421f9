/*
 * Looks for locked buttons once, at start, and gives each a LockedPress that passes its index to
 * ShowHint. That writes the hint into the toast, places it and starts a countdown, which OnUpdate
 * runs down until the toast is hidden again. The lists are matched by index and may differ in
 * length, so each access tests its own bound. A button locked after the start gets no LockedPress
 * and so no hint.
 */
#include "frontend/LockedEntries.h"

#include "frontend/SelectionButtons.h"
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"

void LockedEntries::Reflect(tf::TypeBuilder<LockedEntries>& t) {
    t.Field("buttons", &LockedEntries::buttons);
    t.Field("labels", &LockedEntries::labels);
    t.Field("names", &LockedEntries::names);
    t.Field("hints", &LockedEntries::hints);
    t.Field("toast", &LockedEntries::toast);
    t.Field("toastSeconds", &LockedEntries::toastSeconds).Range(0.1, 60);
    t.Method("ShowHint", &LockedEntries::ShowHint);
}

void LockedPress::Reflect(tf::TypeBuilder<LockedPress>& t) { t.Field("index", &LockedPress::index); }

void LockedPress::OnPointerClick(const tf::PointerEventData&) {
    const tf::Button* button = GetSceneObject().GetComponent<tf::Button>();
    // Only while the entry is locked: an open entry's click is the button's alone.
    if (owner && button && !button->IsInteractable()) owner->ShowHint(index);
}

void LockedEntries::OnStart() {
    if (toast) toast->SetActive(false);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        tf::Button* b = buttons[i].Get();
        if (!b || b->IsInteractable()) continue;
        if (i < labels.size() && labels[i] && i < names.size() && !names[i].empty()) labels[i]->SetText(names[i]);
        LockedPress* press = b->GetSceneObject().AddComponent<LockedPress>();
        press->owner.Reset(this);
        press->index = static_cast<int>(i);
    }
}

// A Text on the toast itself wins over one in its children. ShowHint asks for it before it
// activates the toast, so the toast may still be hidden here.
tf::Text* LockedEntries::ToastLabel() const {
    if (!toast) return nullptr;
    if (tf::Text* t = toast->GetComponent<tf::Text>()) return t;
    return toast->GetComponentInChildren<tf::Text>(true);
}

void LockedEntries::ShowHint(int index) {
    // The negative test comes first, since the cast would turn -1 into a huge index. An entry
    // without a hint leaves here before the click sound, and a toast already showing stays as it
    // is.
    if (index < 0 || static_cast<std::size_t>(index) >= hints.size() || hints[static_cast<std::size_t>(index)].empty()) return;
    SelectionButtons::Click();
    if (tf::Text* label = ToastLabel()) label->SetText(hints[static_cast<std::size_t>(index)]);
    if (toast) toast->SetActive(true);
    PlaceToastOver(index);
    // Set anew and not added up: a second press during a hint gives the new one its full time.
    m_ToastLeft = toastSeconds;
}

// Expects an index that is not negative, as ShowHint has checked. It may still lie past the end of
// buttons when hints is the longer list; the toast then keeps its place.
void LockedEntries::PlaceToastOver(int index) {
    tf::UiTransform* ui = toast ? toast->GetComponent<tf::UiTransform>() : nullptr;
    const tf::Button* button = static_cast<std::size_t>(index) < buttons.size() ? buttons[static_cast<std::size_t>(index)].Get() : nullptr;
    const tf::Transform* parent = toast ? toast->GetTransform().Parent() : nullptr;
    const tf::Canvas* canvas = parent ? parent->GetSceneObject().GetComponent<tf::Canvas>() : nullptr;
    if (!ui || !button || !canvas) return;  // a toast not straight on a canvas stays where the scene put it
    const float w = static_cast<float>(tf::Screen::Width()), h = static_cast<float>(tf::Screen::Height());
    const auto entry = tf::ScreenRectOf(button->GetSceneObject(), w, h);
    const float s = canvas->ScaleFor(w, h);
    if (!entry || s <= 0) return;
    // Just above the entry pressed, kept on the screen: the eye is on the entry, the thumb below it.
    const float half = ui->sizeDelta.x * s * 0.5f;
    // In screen pixels: on a 1080 wide screen at scale 2, a toast 300 units wide has a half of
    // 300, so an entry centred at 100 gets its toast centred at 300. A toast as wide as the screen
    // or wider is centred instead, because clamp needs its low bound not to exceed the high one.
    const float x = half * 2 < w ? std::clamp(entry->x + entry->width * 0.5f, half, w - half) : w * 0.5f;
    const float y = std::min(entry->y + entry->height + kToastGap * s, h - ui->sizeDelta.y * s);
    // Anchoring to the canvas's zero corner, with the pivot at the middle of the toast's lower
    // edge, makes the position count from that corner. Dividing by the scale turns pixels back
    // into canvas units: 300 at scale 2 becomes 150.
    ui->anchorMin = ui->anchorMax = {0, 0};
    ui->pivot = {0.5f, 0};
    ui->anchoredPosition = {x / s, y / s};
}

std::string LockedEntries::ToastText() const {
    const tf::Text* label = ToastLabel();
    return toast && toast->ActiveInHierarchy() && label ? label->GetText() : "";
}

void LockedEntries::OnUpdate() {
    // Also ends the work once the toast is hidden, so it is switched off once for each countdown.
    if (m_ToastLeft <= 0) return;
    // Real time: the menus may run with the clock stopped.
    m_ToastLeft -= tf::Time::UnscaledDeltaTime();
    if (m_ToastLeft <= 0 && toast) toast->SetActive(false);
}
