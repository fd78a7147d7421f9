#pragma once
// The tween runner: drives one value of a target object from its current value to an end value
// over a duration, in game time.
//
//   tf::Tweens::Move(transform, {0, 2, 0}, 0.5f, /*local*/ true)
//       .SetDelay(0.2f).SetEase(tf::Ease::OutQuad).SetLoops(-1, tf::LoopType::Yoyo)
//       .OnComplete([] { ... });
//
// A tween plays by itself once created. It takes its first step in the frame after the one it was
// made in; each frame's steps run in the background-operations phase (after OnUpdate, before
// OnLateUpdate), advancing by the scaled frame duration, so time scale 0 holds every tween. The
// start value is read from the target when the delay is over, just before OnStart. A tween is
// live from its creation (its delay included) until it completes or is killed; a killed tween
// calls nothing. A tween whose target is destroyed ends silently.
//
// Loops count passes: 1 (or 0) plays once, n plays n passes, -1 repeats without end (and never
// completes). Restart jumps back to the start value, Yoyo plays the pass backwards, Incremental
// moves start and end on by (end - start) each pass. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Subsystem.h"
#include "platform/scene/Registry.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace tf {

class Transform;

enum class LoopType { Restart, Yoyo, Incremental };
TF_ENUM(LoopType, "restart", "yoyo", "incremental")

/// How a tween blends its values: component-wise, or along the shorter arc for rotations.
enum class TweenValueKind { Float, Vec3, Quat, Color };

/// A handle to one tween; calls on a tween that has completed or been killed do nothing.
class Tween {
public:
    Tween() = default;

    /// Created and neither completed nor killed (waiting out its delay counts as live).
    bool IsAlive() const;
    /// Seconds of game time before the tween starts; >= 0.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    /// The curve maps the pass's progress (0..1) to the blend weight; it is copied.
    Tween& SetEase(const AnimationCurve& curve);
    /// `count` passes (-1: endless) of kind `type`.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Called once, when the delay is over and the tween takes its first step.
    Tween& OnStart(std::function<void()> callback);
    /// Called once, after the last pass has put the target at its final value.
    Tween& OnComplete(std::function<void()> callback);
    /// Ends the tween; with `complete`, it first jumps to its final value and calls OnComplete.
    void Kill(bool complete = false);

private:
    friend class TweenSystem;
    Tween(std::uint32_t index, std::uint32_t generation) : m_Index(index), m_Generation(generation) {}
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;  // 0 never names a tween
};

/// The runner, a subsystem of the current runtime (added on first use).
class TweenSystem final : public Subsystem {
public:
    using Getter = std::function<Vec4()>;
    using Setter = std::function<void(const Vec4&)>;

    std::string_view Name() const override { return "tween"; }
    void OnBackground() override;
    void OnShutdown() override;

    static TweenSystem& Ensure();
    static TweenSystem* Current();

    /// A tween of a value packed in a Vec4 (Quat as x, y, z, w; Color as r, g, b, a). `set` must
    /// only touch things that live as long as `target`.
    Tween Create(Object& target, TweenValueKind kind, Getter get, Setter set, const Vec4& end, float duration);

    bool IsTweening(const Object& target) const;
    /// Ends every tween of `target`; returns how many were live.
    int Kill(const Object& target, bool complete);
    int KillAll();
    /// Live tweens.
    int Count() const;

    /// Advances every live tween by `seconds` (what a frame does with the scaled frame duration).
    void Step(float seconds);

private:
    friend class Tween;
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        bool started = false;
        long createdFrame = 0;
        Ref<Object> target;
        TweenValueKind kind = TweenValueKind::Float;
        Getter get;
        Setter set;
        Vec4 from{0}, to{0};
        float duration = 0, delay = 0, position = 0;
        int loops = 1, pass = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::Linear;
        bool useCurve = false;
        AnimationCurve curve;
        std::function<void()> onStart, onComplete;
    };

    Slot* Find(const Tween& t);
    const Slot* Find(const Tween& t) const;
    void Advance(std::uint32_t index, float seconds);
    void Apply(Slot& s);
    void NextPass(Slot& s);
    /// Puts the target at the value the last pass ends on, ends the tween and calls OnComplete.
    void Complete(std::uint32_t index);
    /// Ends without calling anything; the slot is reused after the current pass.
    void End(std::uint32_t index);
    void Release(std::uint32_t index);

    std::deque<Slot> m_Slots;  // a deque: callbacks may add tweens without moving running ones
    std::vector<std::uint32_t> m_Free;
    std::vector<std::uint32_t> m_Ended;  // freed after the current pass
    int m_Live = 0;
    int m_Stepping = 0;
};

/// The game's entry points to the runner.
class Tweens {
public:
    /// Drives a float, Vec3, Quat or Color read by `get` and written by `set`.
    template <class V, class Get, class Set>
    static Tween To(Object& target, Get get, Set set, const V& end, float duration) {
        return TweenSystem::Ensure().Create(
            target, KindOf<V>(), [get = std::move(get)]() { return Pack(static_cast<V>(get())); },
            [set = std::move(set)](const Vec4& v) { set(Unpack<V>(v)); }, Pack(end), duration);
    }
    /// The position (world, or local to the parent with `local`).
    static Tween Move(Transform& target, const Vec3& end, float duration, bool local = false);
    /// The rotation (world, or local with `local`), along the shorter arc.
    static Tween Rotate(Transform& target, const Quat& end, float duration, bool local = false);
    static Tween Scale(Transform& target, const Vec3& end, float duration);

    static bool IsTweening(const Object& target);
    /// Ends every tween of `target` without completing it (unless `complete`); returns the count.
    static int Kill(const Object& target, bool complete = false);
    static int KillAll();
    static int Count();

    template <class V>
    static constexpr TweenValueKind KindOf() {
        if constexpr (std::is_same_v<V, float>) return TweenValueKind::Float;
        else if constexpr (std::is_same_v<V, Vec3>) return TweenValueKind::Vec3;
        else if constexpr (std::is_same_v<V, Quat>) return TweenValueKind::Quat;
        else {
            static_assert(std::is_same_v<V, Color>, "tweens drive float, Vec3, Quat or Color");
            return TweenValueKind::Color;
        }
    }
    static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
    static Vec4 Pack(const Vec3& v) { return {v, 0}; }
    static Vec4 Pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
    static Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
    template <class V>
    static V Unpack(const Vec4& v) {
        if constexpr (std::is_same_v<V, float>) return v.x;
        else if constexpr (std::is_same_v<V, Vec3>) return Vec3(v);
        else if constexpr (std::is_same_v<V, Quat>) return Quat(v.w, v.x, v.y, v.z);
        else return Color{v.x, v.y, v.z, v.w};
    }
};

}  // namespace tf
