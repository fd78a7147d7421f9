/*
 * Turns a UI element between two stored rotations, held as quaternions. Read and Write pick local
 * or world rotation by Local and serve the Set and Reset methods; ExecuteTween builds the tween
 * with its own accessors and leaves events and timing to TweenCommon. Disabling the component
 * during a tween returns the element to StartValue.
 */
#include "frontend/TweenRotation.h"

#include "frontend/TweenCommon.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

tf::Quat TweenRotation::Read() const {
    const tf::Transform& t = TargetUI->GetTransform();
    return Local ? t.LocalRotation() : t.Rotation();
}

void TweenRotation::Write(const tf::Quat& p) const {
    tf::Transform& t = TargetUI->GetTransform();
    // Local should not change between a Set and the matching Reset: a rotation read as local would
    // then be applied as a world rotation.
    if (Local)
        t.SetLocalRotation(p);
    else
        t.SetRotation(p);
}

void TweenRotation::ExecuteTween() {
    // The lookup runs while the field is empty, and its result stays in TargetUI, so the Set and
    // Reset methods work from then on.
    if (!TargetUI) TargetUI = GetComponent<tf::UiTransform>();
    if (!TargetUI) {
        tf::Log::Warning("TweenRotation: no UiTransform to turn", this);
        return;
    }
    Write(StartValue);
    tf::Transform* t = &TargetUI->GetTransform();
    const bool local = Local;
    // A quaternion stores an orientation and not a number of turns: 0 and 360 degrees about one
    // axis are the same pose, so a full spin cannot be given as a start and an end.
    auto tween = tf::Tweens::To(
        *TargetUI, [t, local] { return local ? t->LocalRotation() : t->Rotation(); },
        [t, local](const tf::Quat& p) { local ? t->SetLocalRotation(p) : t->SetRotation(p); }, EndValue, duration);
    TweenCommon::Configure(tween, *this, {CustomEase, &animBehave, easeType, SetLoops, loopCount, loopType, delay});
}

void TweenRotation::SetStartValue() {
    if (TargetUI) StartValue = Read();
}

void TweenRotation::SetEndValue() {
    // To record a motion, pose the element and call SetStartValue, then pose it again and call
    // this.
    if (TargetUI) EndValue = Read();
}

void TweenRotation::ResetToInitialValue() {
    if (TargetUI) Write(StartValue);
}

void TweenRotation::ResetToEndValue() {
    // Jumps to the end pose without a tween, so neither event is raised by this call.
    if (TargetUI) Write(EndValue);
}

void TweenRotation::OnEnable() {
    if (WorkOnEnable) ExecuteTween();
}

void TweenRotation::OnDisable() {
    // An element with no live tween keeps its current rotation when the component is disabled.
    if (!TargetUI || !tf::Tweens::IsTweening(*TargetUI)) return;
    // Stops by element, not by component, so another component's tween on the same TargetUI ends
    // too.
    tf::Tweens::Kill(*TargetUI);
    Write(StartValue);
}

void TweenRotation::Reflect(tf::TypeBuilder<TweenRotation>& t) {
    t.Field("TargetUI", &TweenRotation::TargetUI);
    t.Field("WorkOnEnable", &TweenRotation::WorkOnEnable);
    t.Field("Local", &TweenRotation::Local);
    t.Field("SetLoops", &TweenRotation::SetLoops);
    t.Field("CustomEase", &TweenRotation::CustomEase);
    t.Field("animBehave", &TweenRotation::animBehave);
    t.Field("easeType", &TweenRotation::easeType);
    TweenCommon::ReflectTiming<TweenRotation>(t);
    t.Field("StartValue", &TweenRotation::StartValue);
    t.Field("EndValue", &TweenRotation::EndValue);
    t.Field("OnTweenStart", &TweenRotation::OnTweenStart);
    t.Field("OnTweenEnd", &TweenRotation::OnTweenEnd);
    t.Method("ExecuteTween", &TweenRotation::ExecuteTween);
    t.Method("SetStartValue", &TweenRotation::SetStartValue);
    t.Method("SetEndValue", &TweenRotation::SetEndValue);
    t.Method("ResetToInitialValue", &TweenRotation::ResetToInitialValue);
    t.Method("ResetToEndValue", &TweenRotation::ResetToEndValue);
}
