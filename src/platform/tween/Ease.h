#pragma once
// Named easings: progress 0..1 in, eased weight out (0 at 0 and 1 at 1; elastic and back
// overshoot in between). In eases start slow, Out eases finish slow, InOut do both.

#include "platform/scene/Registry.h"

namespace tf {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
TF_ENUM(Ease, "linear",
        "inSine", "outSine", "inOutSine",
        "inQuad", "outQuad", "inOutQuad",
        "inCubic", "outCubic", "inOutCubic",
        "inQuart", "outQuart", "inOutQuart",
        "inQuint", "outQuint", "inOutQuint",
        "inExpo", "outExpo", "inOutExpo",
        "inCirc", "outCirc", "inOutCirc",
        "inElastic", "outElastic", "inOutElastic",
        "inBack", "outBack", "inOutBack",
        "inBounce", "outBounce", "inOutBounce")

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased weight at `progress`, which is clamped to 0..1 first.
float EaseWeight(Ease ease, float progress);

}  // namespace tf
