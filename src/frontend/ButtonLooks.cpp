/*
 * Tints menu buttons according to their state. ButtonLooks runs once, attaching a ButtonLook to
 * the buttons it finds below it and handing over its two multipliers. Each ButtonLook then works
 * out its state afresh every frame and writes the image's tint from the button's own colours.
 */
#include "frontend/ButtonLooks.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTransform.h"

void ButtonLook::Reflect(tf::TypeBuilder<ButtonLook>& t) {
    t.Field("hoverTint", &ButtonLook::hoverTint);
    t.Field("pressedTint", &ButtonLook::pressedTint);
}

void ButtonLooks::Reflect(tf::TypeBuilder<ButtonLooks>& t) {
    t.Field("hoverTint", &ButtonLooks::hoverTint);
    t.Field("pressedTint", &ButtonLooks::pressedTint);
}

void ButtonLooks::OnStart() {
    for (tf::Button* b : GetSceneObject().GetComponentsInChildren<tf::Button>(true)) {
        // A button that already has a look keeps its own tints.
        if (b->GetSceneObject().GetComponent<ButtonLook>()) continue;
        ButtonLook* look = b->GetSceneObject().AddComponent<ButtonLook>();
        look->hoverTint = hoverTint;
        look->pressedTint = pressedTint;
    }
}

namespace {

tf::Color Times(const tf::Color& a, const tf::Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void ButtonLook::OnLateUpdate() {
    tf::Button* button = GetSceneObject().GetComponent<tf::Button>();
    if (!button) return;
    tf::Image* image = button->targetGraphic ? button->targetGraphic.Get() : GetSceneObject().GetComponent<tf::Image>();
    if (!image) return;
    State state = State::Normal;
    // The order sets the priority: disabled beats pressed, and pressed beats hovered.
    if (!button->IsInteractable()) {
        state = State::Disabled;
    } else if (button->IsPressed()) {
        state = State::Pressed;
    } else if (const auto hover = tf::Input::HoverPosition()) {
        const auto rect = tf::ScreenRectOf(GetSceneObject(), static_cast<float>(tf::Screen::Width()),
                                           static_cast<float>(tf::Screen::Height()));
        // Only where a touch would reach it: a button under a modal panel's shade does not light.
        tf::UiSystem* ui = tf::UiSystem::Current();
        // The rectangle is tested first, so the hit test runs only for a button under the mouse.
        // Without a UI system the rectangle alone decides.
        if (rect && rect->Contains(*hover) && (!ui || tf::UiSystem::ReceiverFor(ui->HitTest(*hover)) == &GetSceneObject()))
            state = State::Hovered;
    }
    m_State = state;
    switch (state) {
        case State::Disabled: image->SetTint(button->disabledColor); break;
        case State::Pressed: image->SetTint(Times(button->pressedColor, pressedTint)); break;
        // The product starts from the button's colour, not the image's present tint, so it does
        // not build up: 0.5 times 1.18 gives 0.59 on every frame.
        case State::Hovered: image->SetTint(Times(button->normalColor, hoverTint)); break;
        case State::Normal: image->SetTint(button->normalColor); break;
    }
}
