#include "platform/ui/Button.h"

#include <algorithm>

namespace tf {

int Button::AddListener(std::function<void()> listener) {
    const int id = m_NextId++;
    m_Listeners.push_back({id, std::move(listener)});
    return id;
}

bool Button::RemoveListener(int id) {
    return std::erase_if(m_Listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

void Button::RemoveAllListeners() { m_Listeners.clear(); }

void Button::SetInteractable(bool value) {
    interactable = value;
    if (!value) m_Pointers.clear();
    ApplyTint();
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // A listener may add or remove listeners: run the ones present now that are still registered
    // when their turn comes.
    const std::vector<Listener> snapshot = m_Listeners;
    for (const Listener& l : snapshot) {
        const bool stillThere = std::any_of(m_Listeners.begin(), m_Listeners.end(), [&](const Listener& x) { return x.id == l.id; });
        if (stillThere && l.fn) l.fn();
    }
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& event) {
    if (!interactable) return;
    if (std::find(m_Pointers.begin(), m_Pointers.end(), event.pointerId) == m_Pointers.end()) m_Pointers.push_back(event.pointerId);
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& event) {
    std::erase(m_Pointers, event.pointerId);
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    m_Pointers.clear();
    if (Image* image = Target()) image->SetTint(Color{1, 1, 1, 1});
}

Image* Button::Target() { return targetGraphic ? targetGraphic.Get() : GetComponent<Image>(); }

void Button::ApplyTint() {
    Image* image = Target();
    if (!image) return;
    image->SetTint(!interactable ? disabledColor : IsPressed() ? pressedColor : normalColor);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("onClick", &Button::onClick);
    t.Method("Click", &Button::Click);
}

}  // namespace tf
