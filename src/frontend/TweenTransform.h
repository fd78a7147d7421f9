#pragma once
// One tween component over a channel of a UI element's transform. TweenPosition, TweenRotation and
// TweenScale are this template with their channel and the names their scenes give the two ends.
//
// The component tweens its target from the start value to the end value, by default each time it
// is enabled. Disabling it during a live tween stops every tween of the element and puts it back
// at the start value. The tween runner identifies the tween by TargetUI, so two tween components
// on one element share it.
//
// A named class gives its two ends as `static constexpr auto Ends()` (a pair of member pointers)
// and, when its channel can work in world space, a `bool Local` setting.

#include <string>
#include <utility>

#include "frontend/TweenCommon.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTransform.h"

namespace TweenCommon {

struct PositionChannel {
    using Value = tf::Vec3;
    static constexpr const char* kVerb = "move";
    static Value Get(const tf::Transform& t, bool local) { return local ? t.LocalPosition() : t.Position(); }
    static void Set(tf::Transform& t, bool local, const Value& v) { local ? t.SetLocalPosition(v) : t.SetPosition(v); }
};

struct RotationChannel {
    using Value = tf::Quat;
    static constexpr const char* kVerb = "turn";
    static Value Get(const tf::Transform& t, bool local) { return local ? t.LocalRotation() : t.Rotation(); }
    static void Set(tf::Transform& t, bool local, const Value& v) { local ? t.SetLocalRotation(v) : t.SetRotation(v); }
};

/// Always the local scale: a world scale is not something a transform can be given.
struct ScaleChannel {
    using Value = tf::Vec3;
    static constexpr const char* kVerb = "scale";
    static Value Get(const tf::Transform& t, bool) { return t.LocalScale(); }
    static void Set(tf::Transform& t, bool, const Value& v) { t.SetLocalScale(v); }
};

template <class Self, class Channel>
class TransformTween : public tf::Component {
public:
    using Value = typename Channel::Value;

    tf::Ref<tf::UiTransform> TargetUI;  ///< empty: the own object's UiTransform, taken at run time
    bool WorkOnEnable = true;
    bool SetLoops = false;
    bool CustomEase = false;
    tf::AnimationCurve animBehave;
    tf::Ease easeType = tf::Ease::Linear;
    tf::LoopType loopType = tf::LoopType::Restart;
    int loopCount = -1;
    float duration = 0.5f;  ///< seconds of one pass
    float delay = 0;
    tf::SceneEvent OnTweenStart;
    tf::SceneEvent OnTweenEnd;

    /// Puts the target at the start value and starts the tween toward the end value.
    void ExecuteTween() {
        if (!TargetUI) TargetUI = GetComponent<tf::UiTransform>();
        if (!TargetUI) {
            tf::Log::Warning(std::string(Self::StaticTypeName) + ": no UiTransform to " + Channel::kVerb, this);
            return;
        }
        Write(Start());
        tf::Transform* t = &TargetUI->GetTransform();
        const bool local = IsLocal();
        auto tween = tf::Tweens::To(
            *TargetUI, [t, local] { return Channel::Get(*t, local); }, [t, local](const Value& v) { Channel::Set(*t, local, v); },
            End(), duration);
        Configure(tween, static_cast<Self&>(*this), {CustomEase, &animBehave, easeType, SetLoops, loopCount, loopType, delay});
    }
    /// Takes the target's present value as the start (or the end).
    void SetStartValue() {
        if (TargetUI) Start() = Read();
    }
    void SetEndValue() {
        if (TargetUI) End() = Read();
    }
    /// Puts the target at the start (or the end) value.
    void ResetToInitialValue() {
        if (TargetUI) Write(Start());
    }
    void ResetToEndValue() {
        if (TargetUI) Write(End());
    }

protected:
    /// The settings and operations in the order every transform tween declares them.
    static void ReflectTween(tf::TypeBuilder<Self>& t, const char* startName, const char* endName) {
        t.Field("TargetUI", &Self::TargetUI);
        t.Field("WorkOnEnable", &Self::WorkOnEnable);
        if constexpr (HasLocal()) t.Field("Local", &Self::Local);
        t.Field("SetLoops", &Self::SetLoops);
        t.Field("CustomEase", &Self::CustomEase);
        t.Field("animBehave", &Self::animBehave);
        t.Field("easeType", &Self::easeType);
        ReflectTiming<Self>(t);
        t.Field(startName, Self::Ends().first);
        t.Field(endName, Self::Ends().second);
        t.Field("OnTweenStart", &Self::OnTweenStart);
        t.Field("OnTweenEnd", &Self::OnTweenEnd);
        t.Method("ExecuteTween", &Self::ExecuteTween);
        t.Method("SetStartValue", &Self::SetStartValue);
        t.Method("SetEndValue", &Self::SetEndValue);
        t.Method("ResetToInitialValue", &Self::ResetToInitialValue);
        t.Method("ResetToEndValue", &Self::ResetToEndValue);
    }

    void OnEnable() override {
        if (WorkOnEnable) ExecuteTween();
    }
    void OnDisable() override {
        if (!TargetUI || !tf::Tweens::IsTweening(*TargetUI)) return;
        tf::Tweens::Kill(*TargetUI);
        Write(Start());
    }

private:
    static constexpr bool HasLocal() {
        return requires(const Self& s) { s.Local; };
    }
    bool IsLocal() const {
        if constexpr (HasLocal())
            return static_cast<const Self&>(*this).Local;
        else
            return true;
    }
    Value& Start() { return static_cast<Self&>(*this).*(Self::Ends().first); }
    Value& End() { return static_cast<Self&>(*this).*(Self::Ends().second); }
    Value Read() const { return Channel::Get(TargetUI->GetTransform(), IsLocal()); }
    void Write(const Value& v) const { Channel::Set(TargetUI->GetTransform(), IsLocal(), v); }
};

}  // namespace TweenCommon
