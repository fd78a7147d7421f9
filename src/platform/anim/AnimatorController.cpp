/*
 * Turns a JSON asset into a checked state machine description and evaluates the curves inside its
 * clips. Parsing fills one controller section by section, replacing names with indices into
 * earlier sections, and throws an error carrying the JSON path at the first problem. Playback can
 * therefore follow those indices without checking them again. Loading by name goes through a
 * shared cache, and the codec at the end maps scene values to controllers and back.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/Math.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/JsonAsset.h"

namespace tf {

// Curves -----------------------------------------------------------------------------------------

float AnimCurve::Evaluate(float t) const {
    const size_t n = times.size();
    // An empty curve yields 0; outside the key range the nearest end value is held. These returns
    // also guarantee that key i + 1 exists below.
    if (n == 0) return 0;
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Finds the last key at or before t. With times 0, 1, 3 and t = 1, upper_bound gives index 2,
    // so i is 1 and the result is exactly that key's value.
    const size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    const float u = span > 0 ? (t - times[i]) / span : 0;
    if (!smooth) return values[i] + (values[i + 1] - values[i]) * u;
    // Cubic Hermite; tangents are per second, so they scale with the span.
    const float u2 = u * u, u3 = u2 * u;
    // The four weights belong to the start value, start tangent, end value and end tangent. With
    // values 0 and 10 and zero tangents, u = 0.25 gives 1.5625, where the linear form gives 2.5.
    return (2 * u3 - 3 * u2 + 1) * values[i] + (u3 - 2 * u2 + u) * span * tangents[i] +
           (-2 * u3 + 3 * u2) * values[i + 1] + (u3 - u2) * span * tangents[i + 1];
}

// State time keeps growing past the clip's end, so it has to be mapped back before sampling. A
// non-looping clip holds its last moment: 5 seconds in a 2-second clip reads at 2.
float AnimClip::LocalTime(float stateTime) const {
    if (loop) return Math::Repeat(stateTime, length);
    return Math::Clamp(stateTime, 0.0f, length);
}

// Parsing ----------------------------------------------------------------------------------------

namespace {

// Being noreturn lets callers carry on as if the check passed, for example by dereferencing an
// iterator right after it.
[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw AnimAssetError(path, message); }

const Json& Member(const Json& o, const char* key, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) Fail(path, std::string("missing \"") + key + "\"");
    return *it;
}

float Number(const Json& j, const std::string& path) {
    if (!j.is_number()) Fail(path, "must be a number");
    const double v = j.get<double>();
    // Tested on the double, before the value is narrowed to float.
    if (!std::isfinite(v)) Fail(path, "must be finite");
    return static_cast<float>(v);
}

float NumberOr(const Json& o, const char* key, float fallback, const std::string& path) {
    auto it = o.find(key);
    return it == o.end() ? fallback : Number(*it, path + "." + key);
}

// No conversion from numbers or strings: 0 and 1 are rejected like any other non-boolean.
bool BoolOr(const Json& o, const char* key, bool fallback, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_boolean()) Fail(path + "." + key, "must be true or false");
    return it->get<bool>();
}

std::string String(const Json& j, const std::string& path) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) Fail(path, "must be a non-empty string");
    return j.get<std::string>();
}

// Rejecting unknown keys turns a misspelt optional key into an error instead of a silently used
// default. It also proves that the value is an object, so callers run it before looking up
// members.
void CheckKeys(const Json& o, std::initializer_list<const char*> allowed, const std::string& path) {
    if (!o.is_object()) Fail(path, "must be an object");
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            Fail(path.empty() ? it.key() : path + "." + it.key(), "unknown key");
}

// Returns the channel's index, adding the channel with default 0 on first mention. Names and
// defaults must grow together, because playback copies the defaults into buffers sized by the
// number of names.
int ChannelIndex(std::vector<std::string>& channels, std::vector<float>& defaults, const std::string& name) {
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i] == name) return static_cast<int>(i);
    channels.push_back(name);
    defaults.push_back(0);
    return static_cast<int>(channels.size() - 1);
}

// Leaves a curve with at least one key, strictly increasing times within the clip, and one value
// and tangent per key. AnimCurve::Evaluate relies on that order for its search and on the equal
// sizes for its indexing.
AnimCurve ParseCurve(const Json& j, float length, bool loop, const std::string& path) {
    CheckKeys(j, {"keys", "interpolation"}, path);
    AnimCurve curve;
    if (auto it = j.find("interpolation"); it != j.end()) {
        const std::string kind = String(*it, path + ".interpolation");
        if (kind == "linear")
            curve.smooth = false;
        else if (kind != "smooth")
            Fail(path + ".interpolation", "must be \"smooth\" or \"linear\"");
    }
    const Json& keys = Member(j, "keys", path);
    if (!keys.is_array() || keys.empty()) Fail(path + ".keys", "must be a non-empty array of [time, value]");
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string kp = path + ".keys[" + std::to_string(k) + "]";
        if (!keys[k].is_array() || keys[k].size() != 2) Fail(kp, "must be [time, value]");
        const float t = Number(keys[k][0], kp + "[0]");
        const float v = Number(keys[k][1], kp + "[1]");
        if (t < 0 || t > length) Fail(kp, "time is outside the clip's length");
        // Equal times are refused too, so each pair of neighbouring keys has a positive span.
        if (!curve.times.empty() && t <= curve.times.back()) Fail(kp, "key times must increase");
        curve.times.push_back(t);
        curve.values.push_back(v);
    }
    // Finite-difference tangents; a loop whose keys span the whole clip wraps its end tangents so
    // the cycle has no kink where it restarts.
    const size_t n = curve.times.size();
    // Needs a key at both ends of the clip, and more than two keys so that each end has an inner
    // neighbour distinct from the other end.
    const bool wraps = loop && n > 2 && curve.times.front() == 0 && curve.times.back() == length;
    curve.tangents.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        float tp, vp, tn, vn;
        if (i > 0) {
            tp = curve.times[i - 1], vp = curve.values[i - 1];
        } else if (wraps) {
            // Borrows the neighbour from the previous cycle. In a 2-second loop with times 0, 0.5,
            // 1.5, 2 and values 0, 1, 3, 0, the neighbours are 3 at -0.5 and 1 at 0.5, so the
            // tangent is -2. The last key uses 1.5 and 2.5 and gets the same -2.
            tp = curve.times[n - 2] - length, vp = curve.values[n - 2];
        } else {
            // Standing in as its own neighbour makes this a one-sided slope towards the next key.
            tp = curve.times[i], vp = curve.values[i];
        }
        if (i + 1 < n) {
            tn = curve.times[i + 1], vn = curve.values[i + 1];
        } else if (wraps) {
            tn = curve.times[1] + length, vn = curve.values[1];
        } else {
            tn = curve.times[i], vn = curve.values[i];
        }
        // A lone key has itself on both sides, so the times are equal and the tangent stays 0
        // instead of dividing by zero.
        curve.tangents[i] = tn > tp ? (vn - vp) / (tn - tp) : 0;
    }
    return curve;
}

/// A condition's mode by its name, and the parameter type it fits.
struct ConditionMode {
    const char* name;
    AnimConditionMode mode;
    AnimParamType fits;
};
// Each mode fits exactly one parameter type. "true" and "trigger" are tested alike at run time,
// but only the Trigger mode is cleared when its transition is taken.
constexpr ConditionMode kConditionModes[] = {
    {"greater", AnimConditionMode::Greater, AnimParamType::Float},
    {"less", AnimConditionMode::Less, AnimParamType::Float},
    {"true", AnimConditionMode::True, AnimParamType::Bool},
    {"false", AnimConditionMode::False, AnimParamType::Bool},
    {"trigger", AnimConditionMode::Trigger, AnimParamType::Trigger},
};

/// Calls `read(element, path)` for each element of the array `key` of `o` (at `at`), if present.
template <class Read>
void EachOf(const Json& o, const char* key, const std::string& at, Read read) {
    // A missing array counts as empty, so the sections and condition lists read through here are
    // optional.
    auto it = o.find(key);
    if (it == o.end()) return;
    const std::string path = at.empty() ? key : at + "." + key;
    if (!it->is_array()) Fail(path, "must be an array");
    for (size_t i = 0; i < it->size(); ++i) read((*it)[i], path + "[" + std::to_string(i) + "]");
}

}  // namespace

/// Reads one section of the asset at a time; the sections come in the order their references
/// need (states name clips and parameters, transitions name states and parameters).
struct AnimatorParser {
    // Filled in place and owned by Parse, which keeps it alive while the parser runs. If a check
    // throws, the half-filled controller is dropped with it.
    AnimatorController& c;

    // Returns the position in m_Parameters, which is also the index the animator uses for its own
    // values, or -1 for an unknown name.
    int Parameter(const std::string& name) const {
        for (size_t i = 0; i < c.m_Parameters.size(); ++i)
            if (c.m_Parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }

    void ParameterDef(const Json& p, const std::string& path) {
        CheckKeys(p, {"name", "type", "default"}, path);
        AnimParameterDef def;
        def.name = String(Member(p, "name", path), path + ".name");
        // The id is what run-time lookups compare, so it has to be unique as well as the name.
        def.id = AnimHash(def.name);
        const std::string type = String(Member(p, "type", path), path + ".type");
        if (type == "float") {
            def.type = AnimParamType::Float;
            def.defaultFloat = NumberOr(p, "default", 0, path);
        } else if (type == "bool") {
            def.type = AnimParamType::Bool;
            def.defaultBool = BoolOr(p, "default", false, path);
        } else if (type == "trigger") {
            def.type = AnimParamType::Trigger;
            if (p.contains("default")) Fail(path + ".default", "a trigger has no default");
        } else {
            Fail(path + ".type", "must be \"float\", \"bool\" or \"trigger\"");
        }
        for (const auto& other : c.m_Parameters) {
            // The name is compared first because equal names also have equal ids, and the
            // duplicate message is the more precise one. The second check catches different names
            // whose hashes collide; otherwise the later parameter could never be found by id.
            if (other.name == def.name) Fail(path + ".name", "duplicate parameter \"" + def.name + "\"");
            if (other.id == def.id) Fail(path + ".name", "\"" + def.name + "\" has the same id as \"" + other.name + "\"");
        }
        c.m_Parameters.push_back(std::move(def));
    }

    // The names here are free, so there is no key list to check. Running before the clips gives
    // declared channels the first indices; channels that only clips mention follow with default 0.
    void Channels(const Json& asset) {
        auto it = asset.find("channels");
        if (it == asset.end()) return;
        if (!it->is_object()) Fail("channels", "must be an object of channel defaults");
        for (auto ch = it->begin(); ch != it->end(); ++ch) {
            const int index = ChannelIndex(c.m_Channels, c.m_ChannelDefaults, ch.key());
            c.m_ChannelDefaults[static_cast<size_t>(index)] = Number(ch.value(), "channels." + ch.key());
        }
    }

    void Clips(const Json& asset) {
        auto it = asset.find("clips");
        if (it == asset.end()) return;
        if (!it->is_object()) Fail("clips", "must be an object of clips by name");
        for (auto cl = it->begin(); cl != it->end(); ++cl) {
            const std::string path = "clips." + cl.key();
            CheckKeys(cl.value(), {"length", "loop", "channels"}, path);
            AnimClip clip;
            clip.name = cl.key();
            clip.length = NumberOr(cl.value(), "length", 1, path);
            // Playback divides by the length. A tiny positive number that becomes 0 as a float is
            // caught here as well.
            if (!(clip.length > 0)) Fail(path + ".length", "must be above 0");
            clip.loop = BoolOr(cl.value(), "loop", true, path);
            // Length and loop are read before this because ParseCurve checks key times against the
            // length and may wrap tangents for a loop. A clip without channels is allowed and
            // leaves each channel at its default.
            if (auto chs = cl.value().find("channels"); chs != cl.value().end()) {
                if (!chs->is_object()) Fail(path + ".channels", "must be an object of curves by channel");
                for (auto ch = chs->begin(); ch != chs->end(); ++ch) {
                    AnimClip::Track track;
                    track.channel = ChannelIndex(c.m_Channels, c.m_ChannelDefaults, ch.key());
                    track.curve = ParseCurve(ch.value(), clip.length, clip.loop, path + ".channels." + ch.key());
                    clip.tracks.push_back(std::move(track));
                }
            }
            c.m_Clips.push_back(std::move(clip));
        }
    }

    void States(const Json& asset) {
        const Json& states = Member(asset, "states", "");
        // At least one state is required, since an animator with a controller is always in some
        // state.
        if (!states.is_array() || states.empty()) Fail("states", "must be a non-empty array");
        for (size_t i = 0; i < states.size(); ++i) State(states[i], "states[" + std::to_string(i) + "]");
        // Resolved after the whole array has been read, so it may name any state in it.
        if (auto it = asset.find("defaultState"); it != asset.end()) {
            const std::string name = String(*it, "defaultState");
            c.m_DefaultState = c.FindState(name);
            if (c.m_DefaultState < 0) Fail("defaultState", "unknown state \"" + name + "\"");
        }
    }

    void State(const Json& s, const std::string& path) {
        CheckKeys(s, {"name", "clip", "speed", "speedParameter"}, path);
        AnimState state;
        state.name = String(Member(s, "name", path), path + ".name");
        // Only the states read so far are in the list, which is enough: the second of two equal
        // names fails.
        if (c.FindState(state.name) >= 0) Fail(path + ".name", "duplicate state \"" + state.name + "\"");
        // The clip is optional. Without one the index stays negative, and playback shows just the
        // channel defaults for that state.
        if (auto cl = s.find("clip"); cl != s.end()) {
            const std::string clipName = String(*cl, path + ".clip");
            for (size_t k = 0; k < c.m_Clips.size(); ++k)
                if (c.m_Clips[k].name == clipName) state.clip = static_cast<int>(k);
            if (state.clip < 0) Fail(path + ".clip", "unknown clip \"" + clipName + "\"");
        }
        state.speed = NumberOr(s, "speed", 1, path);
        if (state.speed < 0) Fail(path + ".speed", "must not be negative");
        if (auto sp = s.find("speedParameter"); sp != s.end()) {
            const std::string pname = String(*sp, path + ".speedParameter");
            state.speedParameter = Parameter(pname);
            // The type matters because playback multiplies the speed by the parameter's float
            // field, which a bool or trigger does not use.
            if (state.speedParameter < 0 || c.m_Parameters[static_cast<size_t>(state.speedParameter)].type != AnimParamType::Float)
                Fail(path + ".speedParameter", "\"" + pname + "\" is not a float parameter");
        }
        c.m_States.push_back(std::move(state));
    }

    void Transition(const Json& t, const std::string& path) {
        CheckKeys(t, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, path);
        AnimTransition tr;
        const std::string from = String(Member(t, "from", path), path + ".from");
        // For "any" the source keeps its initial value, which the exit-time check below compares
        // with AnyState.
        if (from != "any") {
            tr.from = c.FindState(from);
            if (tr.from < 0) Fail(path + ".from", "unknown state \"" + from + "\" (or \"any\")");
        }
        const std::string to = String(Member(t, "to", path), path + ".to");
        tr.to = c.FindState(to);
        if (tr.to < 0) Fail(path + ".to", "unknown state \"" + to + "\"");
        if (t.contains("exitTime")) {
            // Exit times are tested only for transitions leaving a named state, so one given here
            // would have no effect.
            if (tr.from == AnimTransition::AnyState) Fail(path + ".exitTime", "an any-state transition has no exit time");
            tr.hasExitTime = true;
            // Measured in clip lengths, like the animator's normalized time: 0.75 on a 4-second
            // clip means 3 seconds.
            tr.exitTime = Number(t["exitTime"], path + ".exitTime");
            if (tr.exitTime < 0) Fail(path + ".exitTime", "must not be negative");
        }
        // Defaults to 0, which makes the transition an instant cut.
        tr.duration = NumberOr(t, "duration", 0, path);
        if (tr.duration < 0) Fail(path + ".duration", "must not be negative");
        tr.canTransitionToSelf = BoolOr(t, "canTransitionToSelf", false, path);
        EachOf(t, "conditions", path, [&](const Json& cj, const std::string& cp) { tr.conditions.push_back(Condition(cj, cp)); });
        // Without either the transition would fire in every frame.
        if (tr.conditions.empty() && !tr.hasExitTime) Fail(path, "needs a condition or an exit time");
        // Asset order is kept and acts as priority, because the animator takes the first
        // transition that matches within each of its two passes.
        c.m_Transitions.push_back(std::move(tr));
    }

    AnimCondition Condition(const Json& cj, const std::string& cp) const {
        CheckKeys(cj, {"parameter", "mode", "threshold"}, cp);
        AnimCondition cond;
        const std::string pname = String(Member(cj, "parameter", cp), cp + ".parameter");
        cond.parameter = Parameter(pname);
        if (cond.parameter < 0) Fail(cp + ".parameter", "unknown parameter \"" + pname + "\"");
        const AnimParamType type = c.m_Parameters[static_cast<size_t>(cond.parameter)].type;
        const std::string mode = String(Member(cj, "mode", cp), cp + ".mode");
        const auto found = std::find_if(std::begin(kConditionModes), std::end(kConditionModes),
                                        [&](const ConditionMode& m) { return mode == m.name; });
        if (found == std::end(kConditionModes)) Fail(cp + ".mode", "must be greater, less, true, false or trigger");
        cond.mode = found->mode;
        // Guarantees that greater and less are used only with floats and the other modes with
        // bools or triggers, so evaluation reads the field that the parameter really uses.
        if (type != found->fits) Fail(cp + ".mode", "\"" + mode + "\" does not fit parameter \"" + pname + "\"");
        // A threshold is mandatory for float conditions rather than defaulting to 0, and refused
        // for the others, where it would be ignored.
        if (found->fits == AnimParamType::Float)
            cond.threshold = Number(Member(cj, "threshold", cp), cp + ".threshold");
        else if (cj.contains("threshold"))
            Fail(cp + ".threshold", "only float conditions take a threshold");
        return cond;
    }
};

// Builds the controller in dependency order; moving transitions ahead of states, or states ahead
// of clips, would make valid references fail as unknown. An error anywhere leaves by exception, so
// callers never receive a partly read controller.
AnimatorControllerPtr AnimatorController::Parse(const Json& asset, std::string name) {
    auto c = std::make_shared<AnimatorController>();
    c->m_Name = std::move(name);
    CheckKeys(asset, {"parameters", "channels", "clips", "states", "defaultState", "transitions"}, "");
    AnimatorParser parser{*c};
    EachOf(asset, "parameters", "", [&](const Json& p, const std::string& path) { parser.ParameterDef(p, path); });
    parser.Channels(asset);
    parser.Clips(asset);
    parser.States(asset);
    EachOf(asset, "transitions", "", [&](const Json& t, const std::string& path) { parser.Transition(t, path); });
    return c;
}

// A linear search by id. Ids are unique after parsing, so at most one entry can match.
int AnimatorController::FindParameter(int id) const {
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

// Serves the parser, which calls it while the list is still growing, as well as playback requests
// by name.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return static_cast<int>(i);
    return -1;
}

// Loading and the per-run cache ------------------------------------------------------------------

namespace {
// Load and ClearCache both go through this function so that they act on the same cache.
JsonAssetCache<AnimatorController>& TheCache() { return PerRun<JsonAssetCache<AnimatorController>>(); }
}  // namespace

AnimatorControllerPtr AnimatorController::Load(std::string_view name) {
    // The last argument builds the exception for problems the loader itself reports; these have no
    // place inside the JSON, so their path is empty.
    return TheCache().Load<AnimAssetError>("animators", "animator", name, &AnimatorController::Parse,
                                          [](const std::string& message) { return AnimAssetError("", message); });
}

// Controllers still held by an animator stay alive, because the pointers share ownership.
void AnimatorController::ClearCache() { TheCache().Clear(); }

void Codec<AnimatorControllerPtr>::Read(const Json& j, AnimatorControllerPtr& controller, const ReadContext&) {
    const auto name = ReadAssetName(j, "animator", "an animator");
    // A value that names no asset clears the controller and is not an error.
    if (!name) {
        controller.reset();
        return;
    }
    try {
        // Assigned only once loading succeeds, so a failed read leaves the previous controller in
        // place.
        controller = AnimatorController::Load(*name);
    } catch (const AnimAssetError& e) {
        // Rethrown as the error type for scene fields, keeping the asset's own message.
        throw FieldError{"", e.what()};
    }
}

// Mirrors Read: the controller's name after the "animator:" prefix, or null when there is none.
// Only the reference is written, not the asset's content.
void Codec<AnimatorControllerPtr>::Write(const AnimatorControllerPtr& controller, Json& out) {
    out = controller ? Json("animator:" + controller->Name()) : Json(nullptr);
}

}  // namespace tf
