/*
 * Turns a named easing and a progress value into a blend weight by calling the matching tweeny
 * curve. EaseWeight keeps no state: it clamps the progress, picks the curve in one switch and
 * corrects the ends of the exponential family.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

#include "platform/core/Math.h"

namespace tf {

float EaseWeight(Ease ease, float p) {
    using E = tweeny::easing;
    // Done before the switch, so the end tests of the exponential cases also catch progress that
    // came in outside 0..1.
    p = Math::Clamp01(p);
    switch (ease) {
        case Ease::Linear: return p;
        // Running each curve from 0 to 1 makes its result a plain weight. InQuad at 0.5 gives
        // 0.25, which puts a blend from 10 to 20 at 12.5.
        case Ease::InSine: return E::sinusoidalIn.run(p, 0.0f, 1.0f);
        case Ease::OutSine: return E::sinusoidalOut.run(p, 0.0f, 1.0f);
        case Ease::InOutSine: return E::sinusoidalInOut.run(p, 0.0f, 1.0f);
        case Ease::InQuad: return E::quadraticIn.run(p, 0.0f, 1.0f);
        case Ease::OutQuad: return E::quadraticOut.run(p, 0.0f, 1.0f);
        case Ease::InOutQuad: return E::quadraticInOut.run(p, 0.0f, 1.0f);
        case Ease::InCubic: return E::cubicIn.run(p, 0.0f, 1.0f);
        case Ease::OutCubic: return E::cubicOut.run(p, 0.0f, 1.0f);
        case Ease::InOutCubic: return E::cubicInOut.run(p, 0.0f, 1.0f);
        case Ease::InQuart: return E::quarticIn.run(p, 0.0f, 1.0f);
        case Ease::OutQuart: return E::quarticOut.run(p, 0.0f, 1.0f);
        case Ease::InOutQuart: return E::quarticInOut.run(p, 0.0f, 1.0f);
        case Ease::InQuint: return E::quinticIn.run(p, 0.0f, 1.0f);
        case Ease::OutQuint: return E::quinticOut.run(p, 0.0f, 1.0f);
        case Ease::InOutQuint: return E::quinticInOut.run(p, 0.0f, 1.0f);
        // The library's exponential curves stop 2^-10 short of their ends; pin them so that a
        // tween's last step does not jump.
        case Ease::InExpo: return p <= 0 ? 0.0f : E::exponentialIn.run(p, 0.0f, 1.0f);
        case Ease::OutExpo: return p >= 1 ? 1.0f : E::exponentialOut.run(p, 0.0f, 1.0f);
        // Both ends need pinning here, since this curve starts like InExpo and finishes like
        // OutExpo.
        case Ease::InOutExpo: return p <= 0 ? 0.0f : p >= 1 ? 1.0f : E::exponentialInOut.run(p, 0.0f, 1.0f);
        case Ease::InCirc: return E::circularIn.run(p, 0.0f, 1.0f);
        case Ease::OutCirc: return E::circularOut.run(p, 0.0f, 1.0f);
        case Ease::InOutCirc: return E::circularInOut.run(p, 0.0f, 1.0f);
        case Ease::InElastic: return E::elasticIn.run(p, 0.0f, 1.0f);
        case Ease::OutElastic: return E::elasticOut.run(p, 0.0f, 1.0f);
        case Ease::InOutElastic: return E::elasticInOut.run(p, 0.0f, 1.0f);
        case Ease::InBack: return E::backIn.run(p, 0.0f, 1.0f);
        case Ease::OutBack: return E::backOut.run(p, 0.0f, 1.0f);
        case Ease::InOutBack: return E::backInOut.run(p, 0.0f, 1.0f);
        case Ease::InBounce: return E::bounceIn.run(p, 0.0f, 1.0f);
        case Ease::OutBounce: return E::bounceOut.run(p, 0.0f, 1.0f);
        case Ease::InOutBounce: return E::bounceInOut.run(p, 0.0f, 1.0f);
    }
    // Reached only by a value that is no enumerator, such as a cast integer; it then acts as
    // linear. Without a default case, compilers can warn when a new easing is not handled.
    return p;
}

}  // namespace tf
