/*
 * Runs a state machine over animation clips and blends the result into a list of named channel
 * values. Setting a controller sizes the parameter, value and pose arrays to match it, so an index
 * found in the controller is valid in them too. Each advance moves state times, ends a finished
 * fade, picks a transition by testing parameters, then rebuilds the pose. Parameter setters only
 * write slots, which the next advance reads. Without a controller, updates do nothing and queries
 * return empty results.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

namespace {
// The article is part of the text because Resolve joins two of these into one message, such as "is
// a bool, not a float (SetFloat)".
const char* TypeText(AnimParamType type) {
    switch (type) {
        case AnimParamType::Float: return "a float";
        case AnimParamType::Bool: return "a bool";
        case AnimParamType::Trigger: return "a trigger";
    }
    return "?";
}
}  // namespace

// Pose -------------------------------------------------------------------------------------------

float AnimPose::Get(std::string_view channel, float fallback) const {
    for (const auto& c : m_Channels)
        if (c.name == channel) return c.value;
    return fallback;
}

// Tells a channel that exists from one that is missing, which Get cannot do when the stored value
// happens to equal the fallback.
bool AnimPose::Has(std::string_view channel) const {
    return std::any_of(m_Channels.begin(), m_Channels.end(), [&](const AnimChannelValue& c) { return c.name == channel; });
}

// Controller and playback ------------------------------------------------------------------------

void Animator::SetController(AnimatorControllerPtr controller) {
    m_Controller = std::move(controller);
    // Everything below is indexed or named by the old controller, so it is dropped even when the
    // new one is null. Clearing m_Reported lets the same id be warned about again under the new
    // controller. The fade times can stay, since they are read only during a transition and Take
    // sets them first.
    m_Params.clear();
    m_Reported.clear();
    m_Pose.m_Channels.clear();
    m_Values.clear();
    m_InTransition = m_FadeFromSnapshot = false;
    m_Current = m_Next = Playing{};
    if (!m_Controller) return;
    for (const auto& def : m_Controller->Parameters()) m_Params.push_back({def.defaultFloat, def.defaultBool});
    const size_t channels = m_Controller->Channels().size();
    // These three buffers and the pose keep one entry per channel in the controller's order;
    // Sample and EvaluatePose index them without checking sizes.
    m_Values.assign(channels, 0);
    m_Scratch.assign(channels, 0);
    m_Snapshot.assign(channels, 0);
    for (const auto& name : m_Controller->Channels()) m_Pose.m_Channels.push_back({name, 0});
    m_Current.state = m_Controller->DefaultState();
    // Gives the pose real values at once, so a reader need not wait for the first update.
    EvaluatePose();
}

void Animator::SetSpeed(float speed) { m_Speed = std::max(0.0f, speed); }

void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = m_Controller ? m_Controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("anim: no state \"" + std::string(state) + "\" to play", this);
        return;
    }
    m_Current.state = index;
    // Converts clip lengths to seconds: 0.5 in a 4-second clip starts at 2 seconds. Negative input
    // starts at 0.
    m_Current.time = std::max(0.0f, normalizedTime) * StateLength(index);
    m_InTransition = m_FadeFromSnapshot = false;
    EvaluatePose();
}

// After an interrupted fade this names the state that fade was heading for, although the pose now
// starts from the snapshot.
std::string_view Animator::CurrentState() const {
    return m_Controller ? std::string_view(m_Controller->States()[static_cast<size_t>(m_Current.state)].name) : std::string_view{};
}

std::string_view Animator::NextState() const {
    // No controller check is needed: only Take sets m_InTransition, Advance calls it with a
    // controller present, and SetController clears the flag.
    return m_InTransition ? std::string_view(m_Controller->States()[static_cast<size_t>(m_Next.state)].name) : std::string_view{};
}

float Animator::NormalizedTime() const { return m_Controller ? Normalized(m_Current) : 0; }

float Animator::StateLength(int state) const {
    const AnimState& s = m_Controller->States()[static_cast<size_t>(state)];
    // A state without a clip counts as one second long, so its normalized time equals its seconds.
    // The asset parser rejects clip lengths that are not above 0, which keeps the division in
    // Normalized valid.
    return s.clip >= 0 ? m_Controller->Clips()[static_cast<size_t>(s.clip)].length : 1;
}

// The result is not wrapped for looping clips: 3 seconds in a 2-second clip gives 1.5. Exit times
// above 1 depend on this to wait for several cycles.
float Animator::Normalized(const Playing& p) const { return p.time / StateLength(p.state); }

float Animator::StateSpeed(int state) const {
    const AnimState& s = m_Controller->States()[static_cast<size_t>(state)];
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= m_Params[static_cast<size_t>(s.speedParameter)].f;
    // Clamped after the multiplication, so a negative parameter holds the state still instead of
    // running it backwards. Speed 2 with parameter 0.5 gives 1; with parameter -3 it gives 0.
    return std::max(0.0f, speed);
}

void Animator::OnUpdate() { Advance(Time::DeltaTime()); }

void Animator::Advance(float seconds) {
    if (!m_Controller) return;
    const float dt = std::max(0.0f, seconds) * m_Speed;
    m_Current.time += dt * StateSpeed(m_Current.state);
    if (m_InTransition) {
        // Both states keep playing during a fade, each at its own speed, while the fade itself
        // runs on dt without any state speed.
        m_Next.time += dt * StateSpeed(m_Next.state);
        m_FadeElapsed += dt;
        if (m_FadeElapsed >= m_FadeDuration) {
            // Copies the time along with the state, so the destination clip carries on from where
            // the fade brought it.
            m_Current = m_Next;
            m_InTransition = m_FadeFromSnapshot = false;
        }
    }

    // One transition per frame, so a chain of instant transitions cannot loop within a frame.
    const auto& transitions = m_Controller->Transitions();
    // During a fade the destination counts as the current state, so an any-state transition does
    // not restart the fade it has just begun unless it may go to self.
    const int here = m_InTransition ? m_Next.state : m_Current.state;
    const AnimTransition* chosen = nullptr;
    for (const auto& t : transitions) {
        if (t.from != AnimTransition::AnyState || (t.to == here && !t.canTransitionToSelf)) continue;
        if (ConditionsHold(t)) {
            chosen = &t;
            break;
        }
    }
    // The flag may have been cleared just above, so a state whose fade ended in this call can
    // already be left in the same call.
    if (!chosen && !m_InTransition) {
        for (const auto& t : transitions) {
            if (t.from != m_Current.state) continue;
            if (t.hasExitTime && Normalized(m_Current) < t.exitTime) continue;
            if (ConditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
    }
    // The pose is evaluated after the transition is taken, so an instant one already shows the new
    // state at time 0 in this frame.
    if (chosen) Take(*chosen);
    EvaluatePose();
}

// Only reads the parameters, because a candidate may still fail on a later condition; Take is what
// consumes triggers. An empty list holds, which is how a transition with just an exit time fires.
// Comparisons are strict: a value equal to the threshold passes neither Greater nor Less.
bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        const Param& p = m_Params[static_cast<size_t>(c.parameter)];
        switch (c.mode) {
            case AnimConditionMode::Greater:
                if (!(p.f > c.threshold)) return false;
                break;
            case AnimConditionMode::Less:
                if (!(p.f < c.threshold)) return false;
                break;
            case AnimConditionMode::True:
            case AnimConditionMode::Trigger:
                if (!p.b) return false;
                break;
            case AnimConditionMode::False:
                if (p.b) return false;
                break;
        }
    }
    return true;
}

void Animator::Take(const AnimTransition& t) {
    for (const auto& c : t.conditions)
        if (c.mode == AnimConditionMode::Trigger) m_Params[static_cast<size_t>(c.parameter)].b = false;
    // Zero duration is a plain cut that also abandons a running fade.
    if (t.duration <= 0) {
        m_Current = Playing{t.to, 0};
        m_InTransition = m_FadeFromSnapshot = false;
        return;
    }
    if (m_InTransition) {
        // Interrupted: freeze the blend as it stands and fade from that.
        EvaluatePose();
        // The evaluation just before is needed because Advance has already moved the times since
        // m_Values was last computed. If the old fade itself began from a snapshot, its blend is
        // folded into the new one.
        m_Snapshot = m_Values;
        m_FadeFromSnapshot = true;
        m_Current = m_Next;
    } else {
        m_FadeFromSnapshot = false;
    }
    m_Next = Playing{t.to, 0};
    m_InTransition = true;
    m_FadeElapsed = 0;
    m_FadeDuration = t.duration;
}

void Animator::Sample(const Playing& p, std::vector<float>& out) const {
    // Starting from the defaults gives every channel a value. A channel with no track in the clip
    // therefore returns to its default instead of keeping what another state left there. The
    // output must already have one entry per channel.
    std::copy(m_Controller->ChannelDefaults().begin(), m_Controller->ChannelDefaults().end(), out.begin());
    const AnimState& s = m_Controller->States()[static_cast<size_t>(p.state)];
    if (s.clip < 0) return;
    const AnimClip& clip = m_Controller->Clips()[static_cast<size_t>(s.clip)];
    const float local = clip.LocalTime(p.time);
    for (const auto& track : clip.tracks) out[static_cast<size_t>(track.channel)] = track.curve.Evaluate(local);
}

void Animator::EvaluatePose() {
    if (m_FadeFromSnapshot)
        std::copy(m_Snapshot.begin(), m_Snapshot.end(), m_Values.begin());
    else
        Sample(m_Current, m_Values);
    if (m_InTransition) {
        Sample(m_Next, m_Scratch);
        // With 0.05 of 0.2 seconds elapsed the weight is 0.25, so a channel going from 10 to 20
        // reads 12.5.
        const float w = m_FadeDuration > 0 ? Math::Clamp01(m_FadeElapsed / m_FadeDuration) : 1;
        for (size_t i = 0; i < m_Values.size(); ++i) m_Values[i] += (m_Scratch[i] - m_Values[i]) * w;
    }
    for (size_t i = 0; i < m_Values.size(); ++i) m_Pose.m_Channels[i].value = m_Values[i];
}

// Parameters -------------------------------------------------------------------------------------

void Animator::Report(int id, std::string_view name, const std::string& what) const {
    // Keyed by id alone, so a second, different misuse of the same parameter stays silent.
    if (std::find(m_Reported.begin(), m_Reported.end(), id) != m_Reported.end()) return;
    m_Reported.push_back(id);
    const std::string param = name.empty() ? "with id " + std::to_string(id) : "\"" + std::string(name) + "\"";
    const std::string asset = m_Controller ? " in animator \"" + m_Controller->Name() + "\"" : " (no animator asset set)";
    Log::Warning("anim: parameter " + param + asset + ": " + what, this);
}

// Turns an id into an index that fits both the controller's definitions and m_Params, or reports
// and returns -1. Setters then do nothing, and getters return 0 or false. The type check also
// keeps bools and triggers apart, as both live in the same field.
int Animator::Resolve(int id, std::string_view name, AnimParamType type, const char* use) const {
    const int index = m_Controller ? m_Controller->FindParameter(id) : -1;
    if (index < 0) {
        Report(id, name, std::string("no such parameter (") + use + ")");
        return -1;
    }
    const AnimParamType actual = m_Controller->Parameters()[static_cast<size_t>(index)].type;
    if (actual != type) {
        Report(id, name, std::string("is ") + TypeText(actual) + ", not " + TypeText(type) + " (" + use + ")");
        return -1;
    }
    return index;
}

void Animator::SetFloat(int id, float value) {
    // The empty name makes a warning print the numeric id; the overloads taking a name hash it and
    // pass the text along for the message.
    if (int i = Resolve(id, {}, AnimParamType::Float, "SetFloat"); i >= 0) m_Params[static_cast<size_t>(i)].f = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Resolve(Hash(name), name, AnimParamType::Float, "SetFloat"); i >= 0) m_Params[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(int id) const {
    const int i = Resolve(id, {}, AnimParamType::Float, "GetFloat");
    return i >= 0 ? m_Params[static_cast<size_t>(i)].f : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const int i = Resolve(Hash(name), name, AnimParamType::Float, "GetFloat");
    return i >= 0 ? m_Params[static_cast<size_t>(i)].f : 0;
}

void Animator::SetBool(int id, bool value) {
    if (int i = Resolve(id, {}, AnimParamType::Bool, "SetBool"); i >= 0) m_Params[static_cast<size_t>(i)].b = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Resolve(Hash(name), name, AnimParamType::Bool, "SetBool"); i >= 0) m_Params[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(int id) const {
    const int i = Resolve(id, {}, AnimParamType::Bool, "GetBool");
    return i >= 0 && m_Params[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(std::string_view name) const {
    const int i = Resolve(Hash(name), name, AnimParamType::Bool, "GetBool");
    return i >= 0 && m_Params[static_cast<size_t>(i)].b;
}

void Animator::SetTrigger(int id) {
    // Setting a trigger that is already set changes nothing, so two calls before a transition
    // still count as one.
    if (int i = Resolve(id, {}, AnimParamType::Trigger, "SetTrigger"); i >= 0) m_Params[static_cast<size_t>(i)].b = true;
}
void Animator::SetTrigger(std::string_view name) {
    if (int i = Resolve(Hash(name), name, AnimParamType::Trigger, "SetTrigger"); i >= 0) m_Params[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(int id) {
    if (int i = Resolve(id, {}, AnimParamType::Trigger, "ResetTrigger"); i >= 0) m_Params[static_cast<size_t>(i)].b = false;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Resolve(Hash(name), name, AnimParamType::Trigger, "ResetTrigger"); i >= 0) m_Params[static_cast<size_t>(i)].b = false;
}
bool Animator::IsTriggerSet(int id) const {
    const int i = Resolve(id, {}, AnimParamType::Trigger, "IsTriggerSet");
    return i >= 0 && m_Params[static_cast<size_t>(i)].b;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Resolve(Hash(name), name, AnimParamType::Trigger, "IsTriggerSet");
    return i >= 0 && m_Params[static_cast<size_t>(i)].b;
}

// Asks the controller directly rather than through Resolve, which would log a warning for a
// missing name.
bool Animator::HasParameter(std::string_view name) const { return m_Controller && m_Controller->FindParameter(Hash(name)) >= 0; }

void Animator::Reflect(TypeBuilder<Animator>& t) {
    // Assigning this property goes through SetController, so it also restarts the state machine
    // and resets the parameters.
    t.Property("controller", &Animator::Controller, &Animator::SetController);
    t.Property("speed", &Animator::Speed, &Animator::SetSpeed).Min(0);
}

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Register<Animator>(); }

}  // namespace tf
