/*
 * Runs screen fades as routines that write the opacity of one cover image frame by frame. In, Out
 * and InOut each stop the running routine before starting theirs, because all fades share the
 * timer and the image. InOut chains two plain fades around a pause, and every sequence that runs
 * to its end goes through Finish.
 */
#include "frontend/CameraFadeX.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"

namespace Korvo::Utils {

void CameraFadeX::OnCreate() { CreateInstance(false); }

tf::Image& CameraFadeX::Cover() {
    if (fadeImage) return *fadeImage;
    tf::SceneObject& root = tf::CreateObject("FadeCanvas", &GetTransform());
    tf::Canvas* canvas = root.AddComponent<tf::Canvas>();
    canvas->sortOrder = 32767;
    tf::SceneObject& cover = tf::CreateObject("FadeImage", &root.GetTransform());
    auto* rect = cover.AddComponent<tf::UiTransform>();
    // Anchors at opposite corners with no extra size make the cover follow its canvas at any
    // resolution.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    tf::Image* image = cover.AddComponent<tf::Image>();
    // Starts fully transparent, so a new cover does not hide the scene before the fade sets its
    // first opacity.
    image->color = {fadeColor.r, fadeColor.g, fadeColor.b, 0};
    fadeImage = image;
    return *image;
}

void CameraFadeX::In(float duration, bool disableImage, std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(FadeRoutine(true, disableImage, duration, std::move(onComplete)));
}

void CameraFadeX::Out(float duration, bool disableImage, std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(FadeRoutine(false, disableImage, duration, std::move(onComplete)));
}

void CameraFadeX::InOut(float duration, bool disableImage, float interval, std::function<void()> onComplete) {
    StopAllRoutines();
    StartRoutine(CombinedFadeRoutine(duration, disableImage, interval, std::move(onComplete)));
}

tf::Routine CameraFadeX::FadeRoutine(bool fadeIn, bool disableImage, float duration, std::function<void()> onComplete) {
    tf::Image& image = Cover();
    if (!image.GetSceneObject().ActiveSelf()) image.GetSceneObject().SetActive(true);
    // Copied once, so a change to fadeColor during a fade shows from the next fade on.
    const tf::Color color = fadeColor;
    if (fadeAnim.Empty() && !m_WarnedEmptyCurve) {
        tf::Log::Warning("CameraFadeX: fadeAnim has no keys; fading linearly", this);
        m_WarnedEmptyCurve = true;
    }
    timer = 0;
    while (timer < 1) {
        // A duration that is not positive would never finish: such a fade completes at once.
        timer += duration > 0 ? tf::Time::DeltaTime() / duration : 1.0f;
        const float eased = fadeAnim.Empty() ? timer : fadeAnim.Evaluate(timer);
        // The last step can overshoot 1, and a curve may leave 0 to 1; the clamp keeps the opacity
        // valid.
        const float weight = tf::Math::Clamp01(eased);
        const float alpha = fadeIn ? tf::Math::Lerp(0, 1, weight) : tf::Math::Lerp(1, 0, weight);
        // Tested on each pass because the image may be destroyed while the routine waits for a
        // frame.
        if (fadeImage) fadeImage->SetColor({color.r, color.g, color.b, alpha});
        co_await tf::NextFrame{};
    }
    Finish(disableImage, onComplete);
}

tf::Routine CameraFadeX::CombinedFadeRoutine(float duration, bool disableImage, float interval,
                                             std::function<void()> onComplete) {
    // The inner fades keep the cover on and get no callback; otherwise the colour would vanish
    // during the pause.
    co_await FadeRoutine(true, false, duration, nullptr);
    co_await tf::WaitSeconds{interval};
    co_await FadeRoutine(false, false, duration, nullptr);
    Finish(disableImage, onComplete);
}

void CameraFadeX::Finish(bool disableImage, const std::function<void()>& onComplete) {
    // The cover is settled before the callback, so a fade started from the callback is not
    // switched off here.
    if (fadeImage) fadeImage->GetSceneObject().SetActive(!disableImage);
    if (onComplete) onComplete();
}

void CameraFadeX::Reflect(tf::TypeBuilder<CameraFadeX>& t) {
    t.Field("fadeAnim", &CameraFadeX::fadeAnim);
    t.Field("fadeColor", &CameraFadeX::fadeColor);
    t.Field("fadeImage", &CameraFadeX::fadeImage);
}

}  // namespace Korvo::Utils
