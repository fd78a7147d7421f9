/*
 * Recolours an image in the frame after its button's recorded press or release, and gives it the
 * default colour at start and on disable.
 */
#include "player/TouchButtonFade.h"

#include "platform/core/Time.h"

void TouchButtonFade::OnStart() {
    touchButton.Reset(GetComponent<TouchButton>());
    targetImg.Reset(GetComponent<tf::Image>());
    if (targetImg) targetImg->SetColor(defaultColor);
}

void TouchButtonFade::OnUpdate() {
    if (!touchButton || !targetImg) return;
    const long frame = tf::Time::FrameCount();
    if (touchButton->LastPressedFrame() + 1 == frame) targetImg->SetColor(pressedColor);
    else if (touchButton->ReleasedFrame() + 1 == frame) targetImg->SetColor(defaultColor);
}

void TouchButtonFade::OnDisable() {
    if (!targetImg) return;
    // The alpha is changed in the field itself, so releases after a later enable also use it.
    defaultColor.a = 1;
    targetImg->SetColor(defaultColor);
}

void TouchButtonFade::Reflect(tf::TypeBuilder<TouchButtonFade>& t) {
    t.Field("defaultColor", &TouchButtonFade::defaultColor);
    t.Field("pressedColor", &TouchButtonFade::pressedColor);
}
