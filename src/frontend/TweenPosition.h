#pragma once
// Moves a UI element from StartPos to EndPos, by default each time the component is enabled.
// Disabling it during a live tween stops every tween of the element and puts it back at
// StartPos. The tween runner identifies the tween by TargetUI, so two tween components on one
// element share it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTransform.h"

class TweenPosition : public tf::Component {
    TF_COMPONENT(TweenPosition)
public:
    tf::Ref<tf::UiTransform> TargetUI;  ///< empty: the own object's UiTransform, taken at run time
    bool WorkOnEnable = true;
    bool Local = true;  ///< local position (relative to the parent); false: world position
    bool SetLoops = false;
    bool CustomEase = false;
    tf::AnimationCurve animBehave;
    tf::Ease easeType = tf::Ease::Linear;
    tf::LoopType loopType = tf::LoopType::Restart;
    int loopCount = -1;
    float duration = 0.5f;  ///< seconds of one pass
    float delay = 0;
    tf::Vec3 StartPos{0};
    tf::Vec3 EndPos{0};
    tf::SceneEvent OnTweenStart;
    tf::SceneEvent OnTweenEnd;

    /// Puts the target at StartPos and starts the tween toward EndPos.
    void ExecuteTween();
    void SetStartValue();
    void SetEndValue();
    void ResetToInitialValue();
    void ResetToEndValue();

    static void Reflect(tf::TypeBuilder<TweenPosition>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    tf::Vec3 Read() const;
    void Write(const tf::Vec3& p) const;
};
