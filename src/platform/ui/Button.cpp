/*
 * Turns pointer events and key presses into clicks, and keeps the target image's tint in step with
 * the button's state. Pointer clicks and key clicks both end in Click, which runs the listeners
 * and then onClick. Enabled buttons register in one shared list; the first to update in a frame
 * with a key down picks the clicked buttons on behalf of all.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace tf {

namespace {

// Enabled buttons, for key clicks; a button leaves it when disabled, which every destroy does first.
struct KeyClicks {
    std::vector<Button*> enabled;
    std::uint64_t nextSeq = 1;
    unsigned long run = 0;
    long frame = -1;
};

KeyClicks& Clicks() {
    static KeyClicks k;
    return k;
}

}  // namespace

int Button::AddListener(const Component& owner, std::function<void()> listener) {
    if (!owner.IsAlive()) {
        Log::Warning("button: listener not added because its owner " + owner.LogId() + " is destroyed", this);
        return 0;
    }
    // Ids start at 1, which leaves 0 free to mean "not added".
    const int id = m_NextId++;
    m_Listeners.push_back({id, Ref<const Component>(&owner), std::move(listener)});
    return id;
}

int Button::ListenerCount() const {
    // Skips listeners whose owner is gone; their entries stay stored until the next Click prunes
    // them.
    return static_cast<int>(std::count_if(m_Listeners.begin(), m_Listeners.end(), [](const Listener& l) { return l.owner; }));
}

bool Button::RemoveListener(int id) {
    return std::erase_if(m_Listeners, [id](const Listener& l) { return l.id == id; }) > 0;
}

void Button::RemoveAllListeners() { m_Listeners.clear(); }

void Button::SetInteractable(bool value) {
    interactable = value;
    // Forgets held pointers so the button doesn't look pressed when it becomes interactable again.
    if (!value) m_Pointers.clear();
    ApplyTint();
}

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    std::erase_if(m_Listeners, [](const Listener& l) { return !l.owner; });
    // A listener may add or remove listeners, or destroy another's owner: run the ones present now
    // that are still registered, and whose owner still exists, when their turn comes.
    const std::vector<Listener> snapshot = m_Listeners;
    for (const Listener& l : snapshot) {
        // Matched by id against the live list, so a listener removed by an earlier one is skipped,
        // and one added during this click waits for the next.
        const bool stillThere = std::any_of(m_Listeners.begin(), m_Listeners.end(), [&](const Listener& x) { return x.id == l.id; });
        if (stillThere && l.owner && l.fn) l.fn();
    }
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& event) {
    if (!interactable) return;
    if (std::find(m_Pointers.begin(), m_Pointers.end(), event.pointerId) == m_Pointers.end()) m_Pointers.push_back(event.pointerId);
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& event) {
    // Done even when not interactable, so a released pointer can't stay recorded as held.
    std::erase(m_Pointers, event.pointerId);
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnEnable() {
    // Re-enabling takes a new, higher number, which moves the button to the front for shared keys.
    m_EnabledSeq = Clicks().nextSeq++;
    Clicks().enabled.push_back(this);
    ApplyTint();
}

void Button::OnDisable() {
    std::erase(Clicks().enabled, this);
    m_Pointers.clear();
    // White replaces the state tint, so a disabled component doesn't leave its image looking
    // pressed or greyed.
    if (Image* image = Target()) image->SetTint(Color{1, 1, 1, 1});
}

void Button::OnUpdate() {
    if (!Input::KeysDown().empty()) ClickForKeys();
}

void Button::ClickForKeys() {
    KeyClicks& k = Clicks();
    const unsigned long run = Runtime::Current().RunId();
    // Each enabled button calls this from OnUpdate, so later calls in the same frame stop here.
    // The run id is compared too, as another run may reach the same frame number.
    if (k.run == run && k.frame == Time::FrameCount()) return;
    k.run = run;
    k.frame = Time::FrameCount();
    // Choose first, click after: a click may enable, disable or destroy buttons.
    // A button that a touch could not reach (under a panel's shade or a full-screen ad) takes
    // no keys either.
    std::vector<Ref<Button>> chosen;
    for (Key key : Input::KeysDown()) {
        Button* front = nullptr;
        // Keeps the highest sequence number among eligible buttons. If numbers 3 and 7 both bind
        // Escape, 7 wins; if keys can't reach 7, 3 does.
        for (Button* b : k.enabled)
            if (b->interactable && b->IsActiveAndEnabled() && std::find(b->keys.begin(), b->keys.end(), key) != b->keys.end() &&
                (!front || b->m_EnabledSeq > front->m_EnabledSeq) && UiSystem::KeysReach(b->GetSceneObject()))
                front = b;
        // A button bound to two keys that go down in the same frame is clicked once.
        if (front && std::none_of(chosen.begin(), chosen.end(), [&](const Ref<Button>& r) { return r.Get() == front; }))
            chosen.emplace_back(front);
    }
    // An earlier click may have destroyed this button, which empties its Ref; Click itself
    // rechecks that it is still enabled and interactable.
    for (const Ref<Button>& b : chosen)
        if (b) b->Click();
}

Image* Button::Target() { return targetGraphic ? targetGraphic.Get() : GetComponent<Image>(); }

void Button::ApplyTint() {
    Image* image = Target();
    if (!image) return;
    // The disabled tint takes precedence over the pressed one.
    image->SetTint(!interactable ? disabledColor : IsPressed() ? pressedColor : normalColor);
}

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("onClick", &Button::onClick);
    t.Field("keys", &Button::keys);
    t.Method("Click", &Button::Click);
}

}  // namespace tf
