#pragma once
// Button: calls its listeners and its scene-bound "onClick" event when a pointer goes down and
// comes up over it, and tints its target image per state (normal, pressed, disabled). A
// button that is not interactable ignores presses and clicks and shows the disabled tint.
//
// Scene settings: "interactable", "targetGraphic" (an Image; the object's own by default),
// "normalColor", "pressedColor", "disabledColor", "onClick" (a SceneEvent), "keys".
//
// `keys` (keyboard keys, mouse or gamepad buttons, "Escape", "PadStart") click the button when
// one goes down while the button is active and interactable. When several such buttons bind the
// key, only the one enabled last is clicked: the newest panel is the one in front (Escape
// resumes from the pause panel rather than pausing again through the HUD under it). Keys follow
// the touches' blocking: a button under a panel's shade or a full-screen ad takes none.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Keys.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

namespace tf {

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    TF_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Image> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    SceneEvent onClick;
    std::vector<Key> keys;

    /// Adds a click listener that belongs to `owner` (the component whose state it touches): it
    /// runs only while the owner exists and is dropped once the owner is destroyed, as a delayed
    /// call is. Returns its id for RemoveListener; 0, with a warning, when the owner is already
    /// destroyed. Listeners run in the order added, before the scene bindings.
    int AddListener(const Component& owner, std::function<void()> listener);
    /// False when no listener has this id. Safe from inside a listener.
    bool RemoveListener(int id);
    void RemoveAllListeners();
    /// Listeners whose owners still exist.
    int ListenerCount() const;

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool value);
    /// A pointer that went down on the button is still down.
    bool IsPressed() const { return !m_Pointers.empty(); }

    /// Runs the click as a pointer would (listeners, then onClick), if interactable.
    void Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<Button>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    /// Clicks, once per frame, the button in front for each bound key that went down.
    static void ClickForKeys();

    Image* Target();
    void ApplyTint();

    struct Listener {
        int id;
        Ref<const Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> m_Listeners;
    std::vector<int> m_Pointers;  // ids of the pointers held down on the button
    int m_NextId = 1;
    std::uint64_t m_EnabledSeq = 0;
};

}  // namespace tf
