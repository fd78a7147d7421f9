#pragma once
// Hover and pressed looks for menu buttons under the mouse. ButtonLooks, placed once on a screen
// (on its canvas), gives every Button below that canvas a ButtonLook at the start; each then
// tints its button's image every frame: brighter while the mouse rests on it, darker while held,
// the button's own disabled tint while not interactable, its normal tint otherwise.
//
// The hover comes from Input::HoverPosition, which is for looks only: headless runs, touches and
// replays never see a hover, and nothing of the game's state depends on it.
//
// Scene settings of ButtonLooks: "hoverTint", "pressedTint" (multipliers of the image's colour).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"

class ButtonLook : public tf::Component {
    TF_COMPONENT(ButtonLook)
public:
    /// After the buttons' own updates, so the look is the last word on the tint.
    static constexpr int ExecutionOrder = 100;

    tf::Color hoverTint{1.18f, 1.18f, 1.18f, 1};
    tf::Color pressedTint{0.7f, 0.7f, 0.7f, 1};

    enum class State { Normal, Hovered, Pressed, Disabled };
    /// The look in force after the last frame.
    State Current() const { return m_State; }

    static void Reflect(tf::TypeBuilder<ButtonLook>& t);

protected:
    void OnLateUpdate() override;

private:
    State m_State = State::Normal;
};

class ButtonLooks : public tf::Component {
    TF_COMPONENT(ButtonLooks)
public:
    tf::Color hoverTint{1.18f, 1.18f, 1.18f, 1};
    tf::Color pressedTint{0.7f, 0.7f, 0.7f, 1};

    static void Reflect(tf::TypeBuilder<ButtonLooks>& t);

protected:
    void OnStart() override;
};
