#pragma once
// Animator state machines: the asset an Animator plays (assets/animators/<Name>.json, written
// "animator:Name" in scene files). Loaded once per run and shared; immutable once loaded.
//
// {"parameters": [{"name": "SwimSpeedMulti", "type": "float", "default": 1},
//                 {"name": "Attack", "type": "trigger"}],           // float | bool | trigger
//  "channels": {"jawOpen": 0},                                      // optional defaults (else 0)
//  "clips": {"Swim": {"length": 1, "loop": true,
//            "channels": {"tailSway": {"keys": [[0, 0], [0.25, 20], [0.75, -20], [1, 0]],
//                                      "interpolation": "smooth"}}}},  // smooth | linear
//  "states": [{"name": "Swim", "clip": "Swim", "speed": 1, "speedParameter": "SwimSpeedMulti"}],
//  "defaultState": "Swim",                                          // else the first state
//  "transitions": [{"from": "any", "to": "Attack", "duration": 0.05, "canTransitionToSelf": false,
//                   "conditions": [{"parameter": "Attack", "mode": "trigger"}]},
//                  {"from": "Attack", "to": "Swim", "exitTime": 1, "duration": 0.1}]}
//
// Condition modes: "greater" / "less" (float, against "threshold"), "true" / "false" (bool),
// "trigger". A transition needs a condition or an exit time; "exitTime" is in normalised state
// time (1 = one clip length), counted from entering the state. Any-state transitions take no exit
// time. Transition durations are seconds of animation time.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Registry.h"

namespace tf {

enum class AnimParamType { Float, Bool, Trigger };
enum class AnimConditionMode { Greater, Less, True, False, Trigger };

/// The stable identifier of a parameter name (FNV-1a, the same in every run and build).
constexpr int AnimHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

/// One channel over a clip's length: keys sorted by time, Hermite ("smooth") or linear between
/// them, held flat before the first and after the last key.
struct AnimCurve {
    std::vector<float> times, values, tangents;
    bool smooth = true;
    float Evaluate(float t) const;
};

struct AnimClip {
    std::string name;
    float length = 1;  ///< seconds, > 0
    bool loop = true;
    struct Track {
        int channel;  ///< index into AnimatorController::Channels()
        AnimCurve curve;
    };
    std::vector<Track> tracks;
    /// Clip-local time for a state time in seconds (wrapped when looping, clamped otherwise).
    float LocalTime(float stateTime) const;
};

struct AnimParameterDef {
    std::string name;
    int id = 0;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

struct AnimState {
    std::string name;
    int clip = -1;            ///< -1: no clip (channels rest at their defaults)
    float speed = 1;
    int speedParameter = -1;  ///< index of a float parameter multiplying the speed, or -1
};

struct AnimCondition {
    int parameter = 0;  ///< index into Parameters()
    AnimConditionMode mode = AnimConditionMode::Trigger;
    float threshold = 0;
};

struct AnimTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
};

/// A bad animator asset: `path` is where in the file ("states[1].clip").
class AnimAssetError : public std::runtime_error {
public:
    AnimAssetError(std::string path, const std::string& message)
        : std::runtime_error(path.empty() ? message : path + ": " + message), m_Path(std::move(path)) {}
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController {
public:
    /// Builds a controller from asset JSON; throws AnimAssetError.
    static AnimatorControllerPtr Parse(const Json& asset, std::string name);
    /// assets/animators/<name>.json, read once per run and shared; throws AnimAssetError for a bad
    /// name, a missing file or a bad asset.
    static AnimatorControllerPtr Load(std::string_view name);
    /// Forgets loaded assets (tests that change the assets folder).
    static void ClearCache();

    const std::string& Name() const { return m_Name; }
    const std::vector<AnimParameterDef>& Parameters() const { return m_Parameters; }
    const std::vector<std::string>& Channels() const { return m_Channels; }
    const std::vector<float>& ChannelDefaults() const { return m_ChannelDefaults; }
    const std::vector<AnimClip>& Clips() const { return m_Clips; }
    const std::vector<AnimState>& States() const { return m_States; }
    /// In authoring order; an Animator tries the any-state ones first, then its state's.
    const std::vector<AnimTransition>& Transitions() const { return m_Transitions; }
    int DefaultState() const { return m_DefaultState; }

    /// Index of the parameter with this id, or -1.
    int FindParameter(int id) const;
    int FindState(std::string_view name) const;

private:
    friend struct AnimatorParser;  // reads each section of the asset into these
    std::string m_Name;
    std::vector<AnimParameterDef> m_Parameters;
    std::vector<std::string> m_Channels;
    std::vector<float> m_ChannelDefaults;
    std::vector<AnimClip> m_Clips;
    std::vector<AnimState> m_States;
    std::vector<AnimTransition> m_Transitions;
    int m_DefaultState = 0;
};

/// Animator assets in scene files: "animator:Name", or null.
template <>
struct Codec<AnimatorControllerPtr> {
    static std::string Kind() { return "animator"; }
    static void Read(const Json& j, AnimatorControllerPtr& controller, const ReadContext&);
    static void Write(const AnimatorControllerPtr& controller, Json& out);
};

}  // namespace tf
