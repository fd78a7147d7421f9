/*
 * Drives the local scale of one UI element through the tween library, which finds running tweens
 * by the UiTransform they were started on. ExecuteTween settles the target, writes the start scale
 * and launches the tween. The capture and reset methods work on the same target and do nothing
 * while none is set, and a captured value is what the next run and the resets use.
 */
#include "frontend/TweenScale.h"

#include "frontend/TweenCommon.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

tf::Vec3 TweenScale::Read() const {
    return TargetUI->GetTransform().LocalScale();
}

void TweenScale::Write(const tf::Vec3& p) const {
    TargetUI->GetTransform().SetLocalScale(p);
}

void TweenScale::ExecuteTween() {
    // The component found is kept in TargetUI, so the capture and reset methods work from here on
    // too.
    if (!TargetUI) TargetUI = GetComponent<tf::UiTransform>();
    if (!TargetUI) {
        tf::Log::Warning("TweenScale: no UiTransform to scale", this);
        return;
    }
    // Must precede the tween, whose getter reads the live scale and has to find StartValue there.
    Write(StartValue);
    tf::Transform* t = &TargetUI->GetTransform();
    auto tween = tf::Tweens::To(
        *TargetUI, [t] { return t->LocalScale(); }, [t](const tf::Vec3& s) { t->SetLocalScale(s); }, EndValue, duration);
    TweenCommon::Configure(tween, *this, {CustomEase, &animBehave, easeType, SetLoops, loopCount, loopType, delay});
}

void TweenScale::SetStartValue() {
    if (TargetUI) StartValue = Read();
}

void TweenScale::SetEndValue() {
    if (TargetUI) EndValue = Read();
}

void TweenScale::ResetToInitialValue() {
    if (TargetUI) Write(StartValue);
}

void TweenScale::ResetToEndValue() {
    if (TargetUI) Write(EndValue);
}

void TweenScale::OnEnable() {
    if (WorkOnEnable) ExecuteTween();
}

void TweenScale::OnDisable() {
    // A tween that has already ended leaves the element at its final scale; a live one is killed
    // first, so no later step overwrites the StartValue written below.
    if (!TargetUI || !tf::Tweens::IsTweening(*TargetUI)) return;
    tf::Tweens::Kill(*TargetUI);
    Write(StartValue);
}

void TweenScale::Reflect(tf::TypeBuilder<TweenScale>& t) {
    t.Field("TargetUI", &TweenScale::TargetUI);
    t.Field("WorkOnEnable", &TweenScale::WorkOnEnable);
    t.Field("SetLoops", &TweenScale::SetLoops);
    t.Field("CustomEase", &TweenScale::CustomEase);
    t.Field("animBehave", &TweenScale::animBehave);
    t.Field("easeType", &TweenScale::easeType);
    TweenCommon::ReflectTiming<TweenScale>(t);
    t.Field("StartValue", &TweenScale::StartValue);
    t.Field("EndValue", &TweenScale::EndValue);
    t.Field("OnTweenStart", &TweenScale::OnTweenStart);
    t.Field("OnTweenEnd", &TweenScale::OnTweenEnd);
    t.Method("ExecuteTween", &TweenScale::ExecuteTween);
    t.Method("SetStartValue", &TweenScale::SetStartValue);
    t.Method("SetEndValue", &TweenScale::SetEndValue);
    t.Method("ResetToInitialValue", &TweenScale::ResetToInitialValue);
    t.Method("ResetToEndValue", &TweenScale::ResetToEndValue);
}
