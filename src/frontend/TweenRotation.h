#pragma once
// Turns a UI element from StartValue to EndValue along the shorter arc, by default each time the
// component is enabled. Disabling it during a live tween stops every tween of the element and
// puts it back at StartValue. Scene files write the rotations as Euler degrees.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTransform.h"

class TweenRotation : public tf::Component {
    TF_COMPONENT(TweenRotation)
public:
    tf::Ref<tf::UiTransform> TargetUI;  ///< empty: the own object's UiTransform, taken at run time
    bool WorkOnEnable = true;
    bool Local = true;  ///< local rotation (relative to the parent); false: world rotation
    bool SetLoops = false;
    bool CustomEase = false;
    tf::AnimationCurve animBehave;
    tf::Ease easeType = tf::Ease::Linear;
    tf::LoopType loopType = tf::LoopType::Restart;
    int loopCount = -1;
    float duration = 0.5f;  ///< seconds of one pass
    float delay = 0;
    tf::Quat StartValue{1, 0, 0, 0};
    tf::Quat EndValue{1, 0, 0, 0};
    tf::SceneEvent OnTweenStart;
    tf::SceneEvent OnTweenEnd;

    /// Puts the target at StartValue and starts the tween toward EndValue.
    void ExecuteTween();
    void SetStartValue();
    void SetEndValue();
    void ResetToInitialValue();
    void ResetToEndValue();

    static void Reflect(tf::TypeBuilder<TweenRotation>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    tf::Quat Read() const;
    void Write(const tf::Quat& p) const;
};
