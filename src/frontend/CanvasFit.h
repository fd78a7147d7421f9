#pragma once
// Keeps a whole menu layout on screen whatever its shape: on its canvas, matches the screen's
// width or height, whichever is tighter against the reference resolution, so a landscape layout
// shrinks to fit a portrait phone instead of running off its sides.

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class CanvasFit : public tf::Component {
    TF_COMPONENT(CanvasFit)
public:
    /// The canvas's matchWidthOrHeight for a screen of this size: 0 (width) where the width is
    /// the tighter, 1 (height) otherwise.
    static float MatchFor(float referenceWidth, float referenceHeight, float screenWidth, float screenHeight);

    static void Reflect(tf::TypeBuilder<CanvasFit>& t);

protected:
    void OnStart() override;
    /// Every frame: the window may have been resized.
    void OnLateUpdate() override;

private:
    void Fit();
};
