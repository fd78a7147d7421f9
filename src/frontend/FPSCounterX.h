#pragma once
// A frame-rate line across the top of the screen, drawn with the immediate-mode label when
// switched on in the scene. Nothing calls it; the rectangle and style are fixed before the
// first frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Rect.h"

namespace Korvo::Utils {

class FPSCounterX : public tf::Component {
    TF_COMPONENT(FPSCounterX)
public:
    bool showFPS = false;
    int fontSize = 20;
    tf::TextAnchor anchor = tf::TextAnchor::UpperLeft;
    tf::Color TextColor{0, 0, 0, 0};
    tf::Rect rect;          ///< top-left based pixels; replaced before the first frame
    tf::GuiStyle guiStyle;

    static void Reflect(tf::TypeBuilder<FPSCounterX>& t);

protected:
    void OnStart() override;
    void OnGui() override;
};

}  // namespace Korvo::Utils
