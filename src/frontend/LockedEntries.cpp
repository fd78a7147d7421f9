#include "frontend/LockedEntries.h"

#include "frontend/SelectionButtons.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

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

tf::Text* LockedEntries::ToastLabel() const {
    if (!toast) return nullptr;
    if (tf::Text* t = toast->GetComponent<tf::Text>()) return t;
    return toast->GetComponentInChildren<tf::Text>(true);
}

void LockedEntries::ShowHint(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= hints.size() || hints[static_cast<std::size_t>(index)].empty()) return;
    SelectionButtons::Click();
    if (tf::Text* label = ToastLabel()) label->SetText(hints[static_cast<std::size_t>(index)]);
    if (toast) toast->SetActive(true);
    m_ToastLeft = toastSeconds;
}

std::string LockedEntries::ToastText() const {
    const tf::Text* label = ToastLabel();
    return toast && toast->ActiveInHierarchy() && label ? label->GetText() : "";
}

void LockedEntries::OnUpdate() {
    if (m_ToastLeft <= 0) return;
    // Real time: the menus may run with the clock stopped.
    m_ToastLeft -= tf::Time::UnscaledDeltaTime();
    if (m_ToastLeft <= 0 && toast) toast->SetActive(false);
}
