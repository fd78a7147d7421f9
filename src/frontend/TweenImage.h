#pragma once
// Fades an image's colour from StartValue to EndValue, by default each time the component is
// enabled, always eased by the curve animBehave (which the scene must set). Disabling it during a
// live tween stops every tween of the image and puts StartValue back.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

class TweenImage : public tf::Component {
    TF_COMPONENT(TweenImage)
public:
    tf::Ref<tf::Image> TargetImg;  ///< empty: the own object's Image, taken at run time
    bool WorkOnEnable = true;
    bool SetLoops = false;
    tf::AnimationCurve animBehave;
    tf::LoopType loopType = tf::LoopType::Yoyo;
    int loopCount = -1;
    float duration = 0.5f;  ///< seconds of one pass
    float delay = 0;
    tf::Color StartValue{1, 1, 1, 1};
    tf::Color EndValue{1, 1, 1, 1};
    tf::SceneEvent OnTweenStart;
    tf::SceneEvent OnTweenEnd;

    /// Sets the image to StartValue and starts the tween toward EndValue.
    void ExecuteTween();

    static void Reflect(tf::TypeBuilder<TweenImage>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
