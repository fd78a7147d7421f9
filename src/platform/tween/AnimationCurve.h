#pragma once
// AnimationCurve: a value over time through keyframes, each with an in and an out tangent; the
// segment between two keys is a cubic Hermite spline. Before the first key and after the last
// one the wrap modes decide: clamp (hold the end value), loop, or ping-pong.
//
// Scene files write a curve as a list of keys, an object with keys and wrap modes, or a preset:
//   [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, {"time": 1, "value": 1}]
//   {"keys": [...], "preWrapMode": "clamp", "postWrapMode": "pingPong"}
//   "curve:Linear", "curve:EaseInOut", "curve:Constant"   (0..1 over 0..1; Constant holds 1)
// Tangents default to 0; keys are sorted by time and two keys may not share a time.

#include <string>
#include <vector>

#include "platform/scene/Registry.h"

namespace tf {

enum class CurveWrap { Clamp, Loop, PingPong };
TF_ENUM(CurveWrap, "clamp", "loop", "pingPong")

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope (value per second) arriving at the key
    float outTangent = 0;  ///< slope leaving the key
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    /// Flat tangents at both ends: slow start, slow finish.
    static AnimationCurve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    static AnimationCurve Constant(float t0 = 0, float t1 = 1, float value = 1);

    /// The value at `time`. No keys: 0; one key: its value everywhere.
    float Evaluate(float time) const;

    /// Inserts a key in time order; returns its index, or -1 when a key already has that time.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    int Length() const { return static_cast<int>(m_Keys.size()); }
    bool Empty() const { return m_Keys.empty(); }

    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

    /// The preset name when the curve was read as one ("Linear"), else empty; kept for writing back.
    const std::string& PresetName() const { return m_Preset; }

    friend bool operator==(const AnimationCurve& a, const AnimationCurve& b) {
        return a.m_Keys == b.m_Keys && a.preWrapMode == b.preWrapMode && a.postWrapMode == b.postWrapMode;
    }

private:
    friend bool CurvePreset(const std::string& name, AnimationCurve& out);
    float WrapTime(float time) const;

    std::vector<Keyframe> m_Keys;
    std::string m_Preset;
};

/// The built-in curve of this preset name ("Linear", "EaseInOut", "Constant"); false when unknown.
bool CurvePreset(const std::string& name, AnimationCurve& out);

template <>
struct Codec<AnimationCurve> {
    static std::string Kind() { return "curve"; }
    static void Read(const Json& j, AnimationCurve& curve, const ReadContext& ctx);
    static void Write(const AnimationCurve& curve, Json& out);
};

}  // namespace tf
