#pragma once
// Keeps a whole menu layout on screen whatever its shape: on its canvas, the scale follows the
// screen's height, as a landscape menu is authored, unless the screen is too narrow for
// `contentWidth` canvas units across; then the scale shrinks just enough for that width to fit
// (a portrait phone), instead of the layout running off the screen's sides. It works through the
// canvas's matchWidthOrHeight, set every frame.
//
// Scene setting: "contentWidth" (canvas units; 0 for the canvas's reference width).

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class CanvasFit : public tf::Component {
    TF_COMPONENT(CanvasFit)
public:
    float contentWidth = 0;

    /// The matchWidthOrHeight that gives a screen of this size the largest scale at which
    /// `content` units across still fit, and no more than the height's scale.
    static float MatchFor(float referenceWidth, float referenceHeight, float content, float screenWidth,
                          float screenHeight);

    static void Reflect(tf::TypeBuilder<CanvasFit>& t);

protected:
    void OnStart() override;
    /// Every frame: the window may have been resized.
    void OnLateUpdate() override;

private:
    void Fit();
};
