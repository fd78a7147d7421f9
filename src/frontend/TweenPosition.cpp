/*
 * Moves a UI element between two stored positions. ExecuteTween starts the motion, while the Set
 * and Reset methods copy the current position into StartPos or EndPos and back through Read and
 * Write, which choose local or world space by Local. OnEnable and OnDisable tie the tween to the
 * component's active time.
 */
#include "frontend/TweenPosition.h"

#include "frontend/TweenCommon.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

tf::Vec3 TweenPosition::Read() const {
    // Dereferences TargetUI, so callers check it first; Write has the same precondition.
    const tf::Transform& t = TargetUI->GetTransform();
    return Local ? t.LocalPosition() : t.Position();
}

void TweenPosition::Write(const tf::Vec3& p) const {
    tf::Transform& t = TargetUI->GetTransform();
    if (Local)
        t.SetLocalPosition(p);
    else
        t.SetPosition(p);
}

void TweenPosition::ExecuteTween() {
    if (!TargetUI) TargetUI = GetComponent<tf::UiTransform>();
    if (!TargetUI) {
        tf::Log::Warning("TweenPosition: no UiTransform to move", this);
        return;
    }
    // Done before the tween is created, so with a delay of 1 the element already stands at
    // StartPos while it waits.
    Write(StartPos);
    tf::Transform* t = &TargetUI->GetTransform();
    // Copied so that a running tween stays in the space it started in, even if Local changes
    // meanwhile.
    const bool local = Local;
    auto tween = tf::Tweens::To(
        *TargetUI, [t, local] { return local ? t->LocalPosition() : t->Position(); },
        [t, local](const tf::Vec3& p) { local ? t->SetLocalPosition(p) : t->SetPosition(p); }, EndPos, duration);
    // animBehave counts only with CustomEase set; otherwise easeType is used.
    TweenCommon::Configure(tween, *this, {CustomEase, &animBehave, easeType, SetLoops, loopCount, loopType, delay});
}

void TweenPosition::SetStartValue() {
    // Does nothing while TargetUI is empty: unlike ExecuteTween, it does not look up the object's
    // own UiTransform.
    if (TargetUI) StartPos = Read();
}

void TweenPosition::SetEndValue() {
    if (TargetUI) EndPos = Read();
}

void TweenPosition::ResetToInitialValue() {
    // Places the element without stopping a tween, so a live one can move it again on its next
    // step.
    if (TargetUI) Write(StartPos);
}

void TweenPosition::ResetToEndValue() {
    if (TargetUI) Write(EndPos);
}

void TweenPosition::OnEnable() {
    if (WorkOnEnable) ExecuteTween();
}

void TweenPosition::OnDisable() {
    if (!TargetUI || !tf::Tweens::IsTweening(*TargetUI)) return;
    // Killed before the write, so no later step overwrites StartPos.
    tf::Tweens::Kill(*TargetUI);
    Write(StartPos);
}

void TweenPosition::Reflect(tf::TypeBuilder<TweenPosition>& t) {
    t.Field("TargetUI", &TweenPosition::TargetUI);
    t.Field("WorkOnEnable", &TweenPosition::WorkOnEnable);
    t.Field("Local", &TweenPosition::Local);
    t.Field("SetLoops", &TweenPosition::SetLoops);
    t.Field("CustomEase", &TweenPosition::CustomEase);
    t.Field("animBehave", &TweenPosition::animBehave);
    t.Field("easeType", &TweenPosition::easeType);
    TweenCommon::ReflectTiming<TweenPosition>(t);
    t.Field("StartPos", &TweenPosition::StartPos);
    t.Field("EndPos", &TweenPosition::EndPos);
    t.Field("OnTweenStart", &TweenPosition::OnTweenStart);
    t.Field("OnTweenEnd", &TweenPosition::OnTweenEnd);
    t.Method("ExecuteTween", &TweenPosition::ExecuteTween);
    t.Method("SetStartValue", &TweenPosition::SetStartValue);
    t.Method("SetEndValue", &TweenPosition::SetEndValue);
    t.Method("ResetToInitialValue", &TweenPosition::ResetToInitialValue);
    t.Method("ResetToEndValue", &TweenPosition::ResetToEndValue);
}
