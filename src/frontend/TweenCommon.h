#pragma once
// What the four tween components share: the tween's callbacks, delay, easing and loops (the
// transform tweens share the rest too: frontend/TweenTransform.h).

#include "platform/core/Object.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"

namespace TweenCommon {

struct Options {
    bool customEase = false;
    const tf::AnimationCurve* curve = nullptr;
    tf::Ease ease = tf::Ease::Linear;
    bool setLoops = false;
    int loopCount = -1;
    tf::LoopType loopType = tf::LoopType::Restart;
    float delay = 0;
};

/// Start and complete raise the owner's events; a destroyed owner raises nothing.
template <class C>
void Configure(tf::Tween tween, C& owner, const Options& o) {
    tween.OnStart([self = tf::Ref<C>(&owner)] {
        if (self) self->OnTweenStart.Invoke();
    });
    tween.OnComplete([self = tf::Ref<C>(&owner)] {
        if (self) self->OnTweenEnd.Invoke();
    });
    tween.SetDelay(o.delay);
    if (o.customEase && o.curve)
        tween.SetEase(*o.curve);
    else
        tween.SetEase(o.ease);
    if (o.setLoops) tween.SetLoops(o.loopCount, o.loopType);
}

/// The settings every tween component declares, in the shared order after the target.
template <class C, class B>
void ReflectTiming(B& t) {
    t.Field("loopType", &C::loopType);
    t.Field("loopCount", &C::loopCount).Min(-1);
    t.Field("duration", &C::duration).Min(0);
    t.Field("delay", &C::delay).Min(0);
}

}  // namespace TweenCommon
