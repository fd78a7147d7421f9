#pragma once
// Animator: plays an animator state machine (AnimatorController) and exposes the procedural pose
// that the renderer applies to the object's mesh.
//
// Scene settings: "controller" ("animator:Name"), "speed" (playback rate, >= 0).
//
// Every frame, after the game's own updates (ExecutionOrder), the animator advances its states by
// the frame's game time x speed (so time scale 0 stands it still), finishes a cross-fade that has
// run its duration, takes at most one transition and evaluates the pose.
//
// Transitions: any-state ones are tried first (skipping those into the current state unless they
// may transition to self), then the current state's; the first whose conditions all hold (and
// whose exit time has passed) is taken. During a cross-fade only any-state transitions interrupt;
// the pose then fades from where it stood.
//
// Triggers stay set until a transition that tests them is taken, which consumes every trigger of
// its conditions; a trigger that no transition can use yet waits for one (ResetTrigger drops it).
//
// Parameters are addressed by name or by Hash(name). A name or id the controller lacks, or a call
// of the wrong type, is reported once per animator and parameter with an "anim: " warning.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

struct AnimChannelValue {
    std::string_view name;  ///< valid while the animator keeps its controller
    float value = 0;
};

/// Channel values of one frame ("tailSway" degrees, "jawOpen" 0..1, ...).
class AnimPose {
public:
    std::span<const AnimChannelValue> Channels() const { return m_Channels; }
    /// The channel's value, or `fallback` when the controller has no such channel.
    float Get(std::string_view channel, float fallback = 0) const;
    bool Has(std::string_view channel) const;

private:
    friend class Animator;
    std::vector<AnimChannelValue> m_Channels;
};

class Animator : public Component {
    TF_COMPONENT(Animator)
public:
    /// After game scripts, so parameters set in this frame's updates take effect this frame.
    static constexpr int ExecutionOrder = 1000;

    Animator() = default;

    /// The identifier of a parameter name; stable across runs.
    static constexpr int Hash(std::string_view name) { return AnimHash(name); }

    /// Resets parameters to the controller's defaults and enters its default state.
    void SetController(AnimatorControllerPtr controller);
    AnimatorControllerPtr Controller() const { return m_Controller; }
    /// Playback rate; negative values are taken as 0.
    void SetSpeed(float speed);
    float Speed() const { return m_Speed; }

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    /// Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(std::string_view name) const;
    bool IsTriggerSet(int id) const;
    /// Silent query: whether the controller has this parameter.
    bool HasParameter(std::string_view name) const;

    /// Jumps to `state` without a cross-fade; an unknown state is reported and ignored.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Name of the current state (the source while cross-fading); empty without a controller.
    std::string_view CurrentState() const;
    /// The destination while cross-fading, else empty.
    std::string_view NextState() const;
    bool IsInTransition() const { return m_InTransition; }
    /// Time in the current state in clip lengths (1.5 = one and a half cycles).
    float NormalizedTime() const;

    const AnimPose& Pose() const { return m_Pose; }

    /// Advances by `seconds` of game time (times Speed()); the frame loop calls it with the
    /// frame's duration. Tools and tests may call it directly.
    void Advance(float seconds);

    static void Reflect(TypeBuilder<Animator>& t);

protected:
    void OnUpdate() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;  // seconds in the state, after state speed
    };
    struct Param {
        float f = 0;
        bool b = false;  // bool value, or a set trigger
    };

    int Resolve(int id, std::string_view name, AnimParamType type, const char* use) const;
    void Report(int id, std::string_view name, const std::string& what) const;
    float StateSpeed(int state) const;
    float StateLength(int state) const;
    float Normalized(const Playing& p) const;
    bool ConditionsHold(const AnimTransition& t) const;
    void Take(const AnimTransition& t);
    void EvaluatePose();
    void Sample(const Playing& p, std::vector<float>& out) const;

    AnimatorControllerPtr m_Controller;
    float m_Speed = 1;
    std::vector<Param> m_Params;
    Playing m_Current, m_Next;
    bool m_InTransition = false;
    bool m_FadeFromSnapshot = false;  // an interrupted cross-fade fades from a frozen pose
    float m_FadeElapsed = 0, m_FadeDuration = 0;
    std::vector<float> m_Values, m_Scratch, m_Snapshot;
    AnimPose m_Pose;
    mutable std::vector<int> m_Reported;  // parameter ids already warned about
};

void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace tf
