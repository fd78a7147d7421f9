#pragma once
// Scales a UI element (its local scale) from StartValue to EndValue, by default each time the
// component is enabled. Disabling it during a live tween stops every tween of the element and
// puts it back at StartValue.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTransform.h"

class TweenScale : public tf::Component {
    TF_COMPONENT(TweenScale)
public:
    tf::Ref<tf::UiTransform> TargetUI;  ///< empty: the own object's UiTransform, taken at run time
    bool WorkOnEnable = true;
    bool SetLoops = false;
    bool CustomEase = false;
    tf::AnimationCurve animBehave;
    tf::Ease easeType = tf::Ease::Linear;
    tf::LoopType loopType = tf::LoopType::Restart;
    int loopCount = -1;
    float duration = 0.5f;  ///< seconds of one pass
    float delay = 0;
    tf::Vec3 StartValue{0};
    tf::Vec3 EndValue{0};
    tf::SceneEvent OnTweenStart;
    tf::SceneEvent OnTweenEnd;

    /// Puts the target at StartValue and starts the tween toward EndValue.
    void ExecuteTween();
    void SetStartValue();
    void SetEndValue();
    void ResetToInitialValue();
    void ResetToEndValue();

    static void Reflect(tf::TypeBuilder<TweenScale>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    tf::Vec3 Read() const;
    void Write(const tf::Vec3& p) const;
};
