#pragma once
// The screen fader: a full-screen image of one colour whose opacity fades in (the screen turns to
// the colour), out (the scene shows again), or in, hold and out. Each fade's progress is shaped
// by the curve fadeAnim. A scene singleton of its scene; it does not survive scene loads.
//
// At most one fade sequence runs: each operation first stops the running one, whose onComplete
// is then never called, and a new fade starts from the beginning of the curve whatever opacity
// the cover had. A fader without a fadeImage makes its own cover on first use: a child canvas on
// top of every other, with an image stretched over the screen.

#include <functional>

#include "foundation/SingletonX.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/Registry.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/Image.h"

namespace Korvo::Utils {

class CameraFadeX : public SingletonX<CameraFadeX> {
    TF_COMPONENT(CameraFadeX)
public:
    tf::AnimationCurve fadeAnim;     ///< fade progress 0..1 to blend weight
    tf::Color fadeColor{0, 0, 0, 1};  ///< alpha ignored: the fade supplies it
    tf::Ref<tf::Image> fadeImage;
    float timer = 0;  ///< progress of the running fade; shared by all fades

    /// Fades the cover in over `duration` seconds (> 0) of game time; afterwards the cover stays
    /// on, or is switched off with `disableImage`; then `onComplete`, if given.
    void In(float duration, bool disableImage, std::function<void()> onComplete = nullptr);
    /// Fades the cover out; the same arguments as In.
    void Out(float duration, bool disableImage, std::function<void()> onComplete = nullptr);
    /// In, then `interval` seconds of game time, then Out; `disableImage` and `onComplete` apply
    /// once, at the end.
    void InOut(float duration, bool disableImage, float interval, std::function<void()> onComplete = nullptr);

    tf::Routine FadeRoutine(bool fadeIn, bool disableImage, float duration, std::function<void()> onComplete);
    tf::Routine CombinedFadeRoutine(float duration, bool disableImage, float interval, std::function<void()> onComplete);

    static void Reflect(tf::TypeBuilder<CameraFadeX>& t);

protected:
    void OnCreate() override;

private:
    tf::Image& Cover();
    void Finish(bool disableImage, const std::function<void()>& onComplete);

    bool m_WarnedEmptyCurve = false;
};

}  // namespace Korvo::Utils
