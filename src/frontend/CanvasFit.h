#pragma once
// Keeps a menu layout on screen and within a thumb's reach whatever the screen's shape and
// density. On its canvas:
// - with `contentWidth` set, the scale follows the screen's height, as a landscape menu is
//   authored, unless the screen is too narrow for `contentWidth` canvas units across; then it
//   shrinks just enough for that width to fit (a portrait phone), instead of running off the
//   screen's sides (through the canvas's matchWidthOrHeight). Without it the canvas keeps its own
//   matchWidthOrHeight;
// - then the scale grows, where the screen is dense (Screen::Dpi), until the canvas's smallest
//   control is `minControl` CSS px on its shorter side and its smallest text `minText` CSS px
//   (a CSS px is dpi / 96 pixels: on the desktop, one pixel). The controls and texts counted are
//   every one below the canvas, shown or not, so opening a panel never changes the scale.
// Set every frame: the window may be resized or turned.
//
// Scene settings: "contentWidth" (canvas units; 0 keeps the canvas's match), "minControl" (44),
// "minText" (12).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {
class Canvas;
}

class CanvasFit : public tf::Component {
    TF_COMPONENT(CanvasFit)
public:
    /// Before the layouts that read the canvas's scale in the same frame (HudLayout).
    static constexpr int ExecutionOrder = -10;

    float contentWidth = 0;
    float minControl = 44;
    float minText = 12;

    /// The matchWidthOrHeight that gives a screen of this size the largest scale at which
    /// `content` units across still fit, and no more than the height's scale.
    static float MatchFor(float referenceWidth, float referenceHeight, float content, float screenWidth,
                          float screenHeight);

    /// The smallest scale (pixels per canvas unit) at which a control `controlUnits` across and a
    /// text of `textUnits` meet the floor at `dpi`; 0 when there is neither.
    static float FloorScale(float controlUnits, float textUnits, float dpi, float minControl, float minText);

    /// The shorter side of the canvas's smallest control and its smallest font size, in canvas
    /// units (0 for none). A control stretched across the canvas counts for nothing: its size is
    /// the screen's.
    struct Smallest {
        float control = 0, text = 0;
    };
    static Smallest SmallestOf(const tf::Canvas& canvas);

    static void Reflect(tf::TypeBuilder<CanvasFit>& t);

protected:
    void OnStart() override;
    /// Every frame: the window may have been resized.
    void OnLateUpdate() override;

private:
    void Fit();
    tf::Vec2 m_MeasuredFor{0, 0};
    Smallest m_Smallest;
};
