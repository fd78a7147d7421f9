/*
 * Evaluates keyframed curves and converts them to and from scene JSON. The constructor and AddKey
 * keep m_Keys in ascending time, which the binary search in Evaluate depends on. Evaluate first
 * folds the time into the key range through WrapTime, then blends the two keys around it. On
 * reading, the helpers throw FieldError and each caller puts its own step in front of the path, so
 * a bad number surfaces as ".keys[1].value". On writing, the shortest form that reads back as an
 * equal curve is chosen: preset name, bare key list, then object.
 */
#include "platform/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope the cubic collapses to a straight line: (0, 0)
    // to (2, 6) gives slope 3. Equal times take slope 0 to avoid dividing by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key at or after the new time, so a key with the same time can only be at
    // this position, and inserting here keeps the order.
    auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != m_Keys.end() && at->time == key.time) return -1;
    at = m_Keys.insert(at, key);
    // The keys no longer match the preset, so its name must not be written back for them.
    m_Preset.clear();
    return static_cast<int>(at - m_Keys.begin());
}

// Needs at least one key, since it reads front and back; Evaluate handles the empty curve before
// calling.
float AnimationCurve::WrapTime(float time) const {
    const float first = m_Keys.front().time;
    const float last = m_Keys.back().time;
    const float length = last - first;
    if (time >= first && time <= last) return time;
    const CurveWrap mode = time < first ? preWrapMode : postWrapMode;
    // A zero length leaves nothing to repeat, so Loop and PingPong fall back to clamping. With
    // keys from 0 to 1, time 1.25 becomes 0.25 under Loop and 0.75 under PingPong.
    if (mode == CurveWrap::Clamp || length <= 0) return Math::Clamp(time, first, last);
    if (mode == CurveWrap::Loop) return first + Math::Repeat(time - first, length);
    return first + Math::PingPong(time - first, length);
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty()) return 0;
    // NaN compares false with every key time, so it is answered with the first value before any
    // search.
    if (m_Keys.size() == 1 || std::isnan(time)) return m_Keys.front().value;
    time = WrapTime(time);
    // The first key later than `time` ends the segment; the last key belongs to the last segment.
    auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // Reached when the time equals the last key's: no key is later, and the stored value is
    // returned exactly.
    if (next == m_Keys.end()) return m_Keys.back().value;
    if (next == m_Keys.begin()) return m_Keys.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Greater than zero, because b is strictly later than the time and a is not.
    const float span = b.time - a.time;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per second while s runs 0..1, so each is scaled by span. EaseInOut over
    // 0..1 at 0.25 has h01 = 0.15625 and flat tangents, giving 0.15625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

bool CurvePreset(const std::string& name, AnimationCurve& out) {
    if (name == "Linear")
        out = AnimationCurve::Linear();
    else if (name == "EaseInOut")
        out = AnimationCurve::EaseInOut();
    else if (name == "Constant")
        out = AnimationCurve::Constant();
    else
        return false;
    // Set after the assignment, which would otherwise overwrite it. An unknown name returns
    // earlier and leaves `out` untouched.
    out.m_Preset = name;
    return true;
}

namespace {

constexpr std::string_view kPrefix = "curve:";

Keyframe ReadKey(const Json& j, const ReadContext& ctx) {
    if (!j.is_object()) detail::ThrowType(j, "a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}");
    Keyframe key;
    bool hasTime = false, hasValue = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Picks the destination by member name so that one guarded read below serves all four
        // floats.
        float* target = nullptr;
        if (it.key() == "time") {
            target = &key.time;
            hasTime = true;
        } else if (it.key() == "value") {
            target = &key.value;
            hasValue = true;
        } else if (it.key() == "inTangent") {
            target = &key.inTangent;
        } else if (it.key() == "outTangent") {
            target = &key.outTangent;
        } else {
            // Thrown outside the try below, so it carries the member name itself.
            throw FieldError{"." + it.key(), "unknown key member"};
        }
        try {
            Codec<float>::Read(it.value(), *target, ctx);
        } catch (FieldError& e) {
            e.path = "." + it.key() + e.path;
            throw;
        }
    }
    if (!hasTime) throw FieldError{"", "a key needs a \"time\""};
    if (!hasValue) throw FieldError{"", "a key needs a \"value\""};
    return key;
}

std::vector<Keyframe> ReadKeys(const Json& j, const ReadContext& ctx) {
    if (!j.is_array()) detail::ThrowType(j, "an array of keys");
    std::vector<Keyframe> keys;
    keys.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            keys.push_back(ReadKey(j[i], ctx));
            // Compares with the earlier keys only, so the error is reported at the later key of a
            // clashing pair.
            for (size_t k = 0; k < i; ++k)
                if (keys[k].time == keys[i].time) throw FieldError{"", "two keys at time " + std::to_string(keys[i].time)};
        } catch (FieldError& e) {
            e.path = "[" + std::to_string(i) + "]" + e.path;
            throw;
        }
    }
    return keys;
}

Json WriteKey(const Keyframe& k) {
    return Json{{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}};
}

}  // namespace

void Codec<AnimationCurve>::Read(const Json& j, AnimationCurve& curve, const ReadContext& ctx) {
    if (j.is_string()) {
        const auto text = j.get<std::string>();
        AnimationCurve preset;
        // rfind with position 0 tests just the start of the text, making it a prefix check. The
        // preset name after it is case-sensitive.
        if (text.rfind(kPrefix, 0) != 0 || !CurvePreset(text.substr(kPrefix.size()), preset))
            throw FieldError{"", "must be a curve: keys, {\"keys\", ...} or \"curve:Linear\", \"curve:EaseInOut\", \"curve:Constant\""};
        curve = std::move(preset);
        return;
    }
    if (j.is_array()) {
        curve = AnimationCurve(ReadKeys(j, ctx));
        return;
    }
    if (!j.is_object()) detail::ThrowType(j, "a curve (a list of keys, an object or a preset name)");
    // Built aside and moved into `curve` at the end, so a failed read leaves the caller's curve as
    // it was.
    AnimationCurve value;
    bool hasKeys = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        try {
            if (it.key() == "keys") {
                // Assigning a fresh curve resets both wrap modes to Clamp; carrying them over
                // makes the result independent of member order.
                const CurveWrap pre = value.preWrapMode, post = value.postWrapMode;
                value = AnimationCurve(ReadKeys(it.value(), ctx));
                value.preWrapMode = pre;
                value.postWrapMode = post;
                hasKeys = true;
            } else if (it.key() == "preWrapMode") {
                Codec<CurveWrap>::Read(it.value(), value.preWrapMode, ctx);
            } else if (it.key() == "postWrapMode") {
                Codec<CurveWrap>::Read(it.value(), value.postWrapMode, ctx);
            } else {
                throw FieldError{"", "unknown curve member"};
            }
        } catch (FieldError& e) {
            e.path = "." + it.key() + e.path;
            throw;
        }
    }
    if (!hasKeys) throw FieldError{"", "a curve object needs \"keys\""};
    curve = std::move(value);
}

void Codec<AnimationCurve>::Write(const AnimationCurve& curve, Json& out) {
    if (!curve.PresetName().empty()) {
        AnimationCurve preset;
        // Equality covers keys and wrap modes but not the name, so a preset whose wrap mode was
        // changed later is written out in full.
        if (CurvePreset(curve.PresetName(), preset) && preset == curve) {
            out = "curve:" + curve.PresetName();
            return;
        }
    }
    Json keys = Json::array();
    for (const Keyframe& k : curve.Keys()) keys.push_back(WriteKey(k));
    // A bare list has no place for wrap modes and reads back with Clamp on both sides, so it is
    // used only when both are Clamp.
    if (curve.preWrapMode == CurveWrap::Clamp && curve.postWrapMode == CurveWrap::Clamp) {
        out = std::move(keys);
        return;
    }
    out = Json{{"keys", keys},
               {"preWrapMode", ToJson(curve.preWrapMode)},
               {"postWrapMode", ToJson(curve.postWrapMode)}};
}

}  // namespace tf
