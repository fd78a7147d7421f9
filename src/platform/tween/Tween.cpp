/*
 * Runs tweens in a pool of reusable slots, with Tween handles that name a slot by index and
 * generation. Create fills a slot, and each frame Step passes the live ones to Advance, which
 * waits out the delay, reads the start value, moves through the passes and writes the blended
 * value through Apply. Complete and End finish a tween, and Release recycles its slot. While a
 * step is running, releases are held back in m_Ended, so a slot is not reused under a callback
 * that is still executing.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace tf {

namespace {

// Sums of frame durations miss exact pass lengths by rounding; without slack a 0.5 s tween at
// 0.02 s frames could take a 26th frame.
constexpr float kEndSlack = 1e-5f;

// Vec4 holds a rotation as x, y, z, w, but the Quat constructor takes w first. For the other
// kinds, 10 to 20 at weight 1.1 gives 21.
Vec4 Blend(TweenValueKind kind, const Vec4& a, const Vec4& b, float w) {
    if (kind != TweenValueKind::Quat) return a + (b - a) * w;  // unclamped: curves may overshoot
    const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), w);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

// Handle ----------------------------------------------------------------------------------------

bool Tween::IsAlive() const {
    const TweenSystem* system = TweenSystem::Current();
    return system && system->Find(*this);
}

Tween& Tween::SetDelay(float seconds) {
    // Once the tween has started, its delay is used up and a new one is ignored. Negative values
    // and NaN fail the comparison and become 0.
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this); s && !s->started) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this)) {
            // The last SetEase call wins: useCurve decides which of the two stored settings Apply
            // reads.
            s->ease = ease;
            s->useCurve = false;
        }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this)) {
            s->curve = curve;
            s->useCurve = true;
        }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this)) {
            // Brings every count to -1 or at least 1, which the pass tests in Advance and Complete
            // rely on.
            s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            s->loopType = type;
        }
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this)) s->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::Current())
        if (auto* s = system->Find(*this)) s->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenSystem* system = TweenSystem::Current();
    // Find also covers a handle whose slot now belongs to a newer tween, so that one is not killed
    // by mistake.
    if (!system || !system->Find(*this)) return;
    if (complete)
        system->Complete(m_Index);
    else
        system->End(m_Index);
}

// Runner ----------------------------------------------------------------------------------------

TweenSystem& TweenSystem::Ensure() {
    if (TweenSystem* system = Current()) return *system;
    return Runtime::Current().AddSubsystem(std::make_unique<TweenSystem>());
}

// Null when there is no runtime or the runner has not been added yet; handle calls then do
// nothing.
TweenSystem* TweenSystem::Current() { return Runtime::Exists() ? Runtime::Current().GetSubsystem<TweenSystem>() : nullptr; }

TweenSystem::Slot* TweenSystem::Find(const Tween& t) {
    // Generation 0 is the default handle. The index can lie past the end after OnShutdown has
    // emptied the slots.
    if (t.m_Generation == 0 || t.m_Index >= m_Slots.size()) return nullptr;
    Slot& s = m_Slots[t.m_Index];
    return s.alive && s.generation == t.m_Generation ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(const Tween& t) const { return const_cast<TweenSystem*>(this)->Find(t); }

Tween TweenSystem::Create(Object& target, TweenValueKind kind, Getter get, Setter set, const Vec4& end, float duration) {
    std::uint32_t index;
    if (!m_Free.empty()) {
        index = m_Free.back();
        m_Free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
    }
    Slot& s = m_Slots[index];
    s.alive = true;
    s.started = false;
    // Step skips tweens whose creation frame is the current one.
    s.createdFrame = Time::FrameCount();
    s.target.Reset(&target);
    s.kind = kind;
    s.get = std::move(get);
    s.set = std::move(set);
    // `from` is only a placeholder until the tween starts and reads the target's real value.
    s.from = s.to = end;
    s.duration = duration > 0 ? duration : 0;
    s.delay = 0;
    s.position = 0;
    s.loops = 1;
    s.pass = 0;
    s.loopType = LoopType::Restart;
    s.ease = Ease::Linear;
    s.useCurve = false;
    ++m_Live;
    return Tween(index, s.generation);
}

void TweenSystem::OnBackground() { Step(Time::DeltaTime()); }

void TweenSystem::OnShutdown() {
    m_Slots.clear();
    m_Free.clear();
    m_Ended.clear();
    m_Live = 0;
}

void TweenSystem::Step(float seconds) {
    const long frame = Time::FrameCount();
    // A counter, not a flag, so that a Step called from within a callback does not release slots
    // the outer one still uses.
    ++m_Stepping;
    // Tweens made by callbacks during this pass wait for the next frame.
    const size_t count = m_Slots.size();
    for (size_t i = 0; i < count; ++i) {
        const Slot& s = m_Slots[i];
        // The count alone is not enough: a callback's new tween may take a free slot below it, and
        // the frame test holds that one back.
        if (s.alive && s.createdFrame != frame) Advance(static_cast<std::uint32_t>(i), seconds);
    }
    if (--m_Stepping == 0) {
        for (std::uint32_t index : m_Ended) Release(index);
        m_Ended.clear();
    }
}

void TweenSystem::Advance(std::uint32_t index, float seconds) {
    Slot& s = m_Slots[index];
    if (!s.target) {
        End(index);
        return;
    }
    if (!s.started) {
        // Time left over from the delay goes into the first pass. A 0.05 s delay at 0.02 s frames
        // ends in the third step with 0.01 s to spare.
        s.delay -= seconds;
        if (s.delay > 0) return;
        seconds = -s.delay;
        s.delay = 0;
        s.started = true;
        s.from = s.get();
        if (s.onStart) {
            // `s` stays valid through the callback: growing the deque at its end moves no slot,
            // and a kill during a step delays the release, so the running function is not
            // destroyed.
            const std::uint32_t generation = s.generation;
            s.onStart();
            if (!s.alive || s.generation != generation || !s.target) return;  // killed by its own callback
        }
    }
    s.position += seconds;
    if (s.duration <= 0) {
        // A zero-length pass ends at once; endless ones pass once per frame.
        if (s.loops >= 0 && s.pass + 1 >= s.loops) {
            Complete(index);
            return;
        }
        s.position = 0;
        NextPass(s);
        Apply(s);
        return;
    }
    while (s.position >= s.duration - kEndSlack) {
        // `pass` counts from 0, so with 3 loops the pass numbered 2 is the last.
        if (s.loops >= 0 && s.pass + 1 >= s.loops) {
            Complete(index);
            return;
        }
        // A long frame can cross several passes: 1.2 s into 0.5 s passes leaves 0.2 s in the
        // third. The slack can end a pass slightly early, and max keeps that from going negative.
        s.position = std::max(0.0f, s.position - s.duration);
        NextPass(s);
    }
    Apply(s);
}

void TweenSystem::Apply(Slot& s) {
    // The setter may hold a plain pointer to the target, so it must not run once the target is
    // gone.
    if (!s.target) return;
    float p = s.duration > 0 ? Math::Clamp01(s.position / s.duration) : 1.0f;
    // Flipping the progress before easing makes the way back retrace the same values. After an
    // even number of passes the target therefore rests at its start value.
    if (s.loopType == LoopType::Yoyo && s.pass % 2 == 1) p = 1 - p;
    const float w = s.useCurve ? s.curve.Evaluate(p) : EaseWeight(s.ease, p);
    s.set(Blend(s.kind, s.from, s.to, w));
}

// Moves on to the following pass. An incremental tween from 0 to 2 next runs from 2 to 4, then
// from 4 to 6.
void TweenSystem::NextPass(Slot& s) {
    ++s.pass;
    if (s.loopType != LoopType::Incremental) return;
    if (s.kind == TweenValueKind::Quat) {
        const Quat from(s.from.w, s.from.x, s.from.y, s.from.z), to(s.to.w, s.to.x, s.to.y, s.to.z);
        // to * inverse(from) is the rotation one pass makes, applied here once more on top of
        // `to`. Normalizing stops rounding errors from building up over many passes.
        const Quat next = glm::normalize((to * glm::inverse(from)) * to);
        s.from = s.to;
        s.to = {next.x, next.y, next.z, next.w};
    } else {
        const Vec4 delta = s.to - s.from;
        s.from = s.to;
        s.to += delta;
    }
}

void TweenSystem::Complete(std::uint32_t index) {
    Slot& s = m_Slots[index];
    // A tween completed during its delay still needs its real start value, because incremental and
    // yoyo passes end at a place that depends on it. onStart is not called on this path.
    if (!s.started) {
        s.started = true;
        if (s.target) s.from = s.get();
    }
    s.position = s.duration;
    // An endless tween has no last pass, so it jumps to the end of the current one.
    if (s.loops > 0) {
        // Killing with `complete` jumps to where the last pass ends.
        while (s.pass + 1 < s.loops) NextPass(s);
    }
    Apply(s);
    // The callback is taken out before End, which clears the slot when no step is running. It runs
    // last, so it finds the tween already dead and may create another in the same slot.
    std::function<void()> callback = std::move(s.onComplete);
    s.onComplete = nullptr;
    End(index);
    if (callback) callback();
}

void TweenSystem::End(std::uint32_t index) {
    Slot& s = m_Slots[index];
    // Ending a tween twice must not lower m_Live again or put its slot on the free list twice.
    if (!s.alive) return;
    s.alive = false;
    --m_Live;
    if (m_Stepping)
        m_Ended.push_back(index);
    else
        Release(index);
}

void TweenSystem::Release(std::uint32_t index) {
    Slot& s = m_Slots[index];
    // The new generation makes all handles to the finished tween stale. On wrapping round it skips
    // 0, which is kept for the default handle.
    if (++s.generation == 0) s.generation = 1;
    s.target.Reset();
    // Dropping the functions also frees whatever they captured, instead of holding it until the
    // slot is reused.
    s.get = nullptr;
    s.set = nullptr;
    s.onStart = nullptr;
    s.onComplete = nullptr;
    m_Free.push_back(index);
}

bool TweenSystem::IsTweening(const Object& target) const {
    for (const Slot& s : m_Slots)
        if (s.alive && s.target.Get() == &target) return true;
    return false;
}

int TweenSystem::Kill(const Object& target, bool complete) {
    int killed = 0;
    for (size_t i = 0; i < m_Slots.size(); ++i) {
        Slot& s = m_Slots[i];
        // A slot that ended during the running step is still in the deque, so `alive` has to be
        // tested as well as the target.
        if (!s.alive || s.target.Get() != &target) continue;
        ++killed;
        if (complete)
            Complete(static_cast<std::uint32_t>(i));
        else
            End(static_cast<std::uint32_t>(i));
    }
    return killed;
}

int TweenSystem::KillAll() {
    int killed = 0;
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].alive) {
            // End runs no callbacks, so onComplete is not called for these tweens.
            End(static_cast<std::uint32_t>(i));
            ++killed;
        }
    return killed;
}

int TweenSystem::Count() const { return m_Live; }

// Facade ----------------------------------------------------------------------------------------

Tween Tweens::Move(Transform& target, const Vec3& end, float duration, bool local) {
    // The lambdas keep a plain pointer. The runner tests the slot's target before calling either
    // of them, so the pointer is not followed after the transform is destroyed.
    Transform* t = &target;
    if (local) return To(target, [t] { return t->LocalPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, end, duration);
    return To(target, [t] { return t->Position(); }, [t](const Vec3& v) { t->SetPosition(v); }, end, duration);
}

Tween Tweens::Rotate(Transform& target, const Quat& end, float duration, bool local) {
    // The Quat end value makes To choose the rotation kind, and with it slerp in Blend.
    Transform* t = &target;
    if (local) return To(target, [t] { return t->LocalRotation(); }, [t](const Quat& q) { t->SetLocalRotation(q); }, end, duration);
    return To(target, [t] { return t->Rotation(); }, [t](const Quat& q) { t->SetRotation(q); }, end, duration);
}

Tween Tweens::Scale(Transform& target, const Vec3& end, float duration) {
    Transform* t = &target;
    return To(target, [t] { return t->LocalScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, end, duration);
}

bool Tweens::IsTweening(const Object& target) {
    // Uses Current, not Ensure, so that a mere query or kill does not add a runner.
    const TweenSystem* system = TweenSystem::Current();
    return system && system->IsTweening(target);
}

int Tweens::Kill(const Object& target, bool complete) {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->Kill(target, complete) : 0;
}

int Tweens::KillAll() {
    TweenSystem* system = TweenSystem::Current();
    return system ? system->KillAll() : 0;
}

int Tweens::Count() {
    const TweenSystem* system = TweenSystem::Current();
    return system ? system->Count() : 0;
}

}  // namespace tf
