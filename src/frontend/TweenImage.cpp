/*
 * Runs a colour tween on an image. ExecuteTween finds the target, sets the start colour and
 * creates the tween, and TweenCommon adds events, delay, curve and loops. OnDisable reverts a
 * tween that is still running.
 */
#include "frontend/TweenImage.h"

#include "frontend/TweenCommon.h"
#include "platform/core/Log.h"

void TweenImage::ExecuteTween() {
    // The image found is kept in TargetImg, which is where OnDisable looks for it.
    if (!TargetImg) TargetImg = GetComponent<tf::Image>();
    if (!TargetImg) {
        tf::Log::Warning("TweenImage: no Image to colour", this);
        return;
    }
    if (animBehave.Empty()) tf::Log::Warning("TweenImage: animBehave has no keys, so the colour stays at StartValue", this);
    TargetImg->SetColor(StartValue);
    // The tween holds this image, so changing TargetImg later does not redirect a running tween.
    tf::Image* image = TargetImg.Get();
    auto tween = tf::Tweens::To(
        *image, [image] { return image->GetColor(); }, [image](const tf::Color& c) { image->SetColor(c); }, EndValue,
        duration);
    // The leading true selects the curve, so the Linear given here is not used.
    TweenCommon::Configure(tween, *this, {true, &animBehave, tf::Ease::Linear, SetLoops, loopCount, loopType, delay});
}

void TweenImage::OnEnable() {
    if (WorkOnEnable) ExecuteTween();
}

void TweenImage::OnDisable() {
    // Without a live tween the colour is left as it is.
    if (!TargetImg || !tf::Tweens::IsTweening(*TargetImg)) return;
    tf::Tweens::Kill(*TargetImg);
    TargetImg->SetColor(StartValue);
}

void TweenImage::Reflect(tf::TypeBuilder<TweenImage>& t) {
    t.Field("TargetImg", &TweenImage::TargetImg);
    t.Field("WorkOnEnable", &TweenImage::WorkOnEnable);
    t.Field("SetLoops", &TweenImage::SetLoops);
    t.Field("animBehave", &TweenImage::animBehave);
    TweenCommon::ReflectTiming<TweenImage>(t);
    t.Field("StartValue", &TweenImage::StartValue);
    t.Field("EndValue", &TweenImage::EndValue);
    t.Field("OnTweenStart", &TweenImage::OnTweenStart);
    t.Field("OnTweenEnd", &TweenImage::OnTweenEnd);
    t.Method("ExecuteTween", &TweenImage::ExecuteTween);
}
