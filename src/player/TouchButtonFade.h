#pragma once
// Tints the image of a TouchButton's element while it is pressed. The tint changes only in the
// frames after presses and releases, so colours set by other code in between stay.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Image.h"
#include "player/TouchButton.h"

class TouchButtonFade : public tf::Component {
    TF_COMPONENT(TouchButtonFade)
public:
    tf::Color defaultColor{1, 1, 1, 1};
    tf::Color pressedColor{1, 1, 1, 0.75f};
    tf::Ref<TouchButton> touchButton;  ///< found on the same element before the first frame
    tf::Ref<tf::Image> targetImg;      ///< found on the same element before the first frame

    static void Reflect(tf::TypeBuilder<TouchButtonFade>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
};
