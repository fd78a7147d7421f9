/*
 * Turns timeline JSON into checked tracks and computes a track's placement or active state at a
 * given time. Parse does the validation and prepares what Sample relies on: at least one key,
 * strictly rising times, neighbouring rotations on one hemisphere and one tangent per key. Load
 * reaches Parse through a per-run cache, and the codec at the end connects scene-file fields to
 * Load. Problems in the asset surface as TimelineAssetError, which the codec turns into a field
 * error.
 */
#include "platform/timeline/Timeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/JsonAsset.h"

namespace tf {

// Sampling ---------------------------------------------------------------------------------------

namespace {

// Logarithm of a unit quaternion: the rotation axis scaled by half the turning angle, with w = 0.
// A 90 degree turn about y, (w 0.707, y 0.707), gives y = 0.785.
Quat QuatLog(const Quat& q) {
    const Vec3 v(q.x, q.y, q.z);
    const float len = glm::length(v);
    // Without a usable axis the division below would blow up, so a tiny vector part counts as no
    // rotation.
    if (len < 1e-7f) return Quat(0, 0, 0, 0);
    const float angle = std::atan2(len, q.w);
    const Vec3 r = v * (angle / len);
    return Quat(0, r.x, r.y, r.z);
}

// Inverse of QuatLog: takes axis times half angle, ignores w and returns a unit quaternion. A zero
// vector gives the identity.
Quat QuatExp(const Quat& q) {
    const Vec3 v(q.x, q.y, q.z);
    const float len = glm::length(v);
    if (len < 1e-7f) return Quat(1, 0, 0, 0);
    const Vec3 r = v * (std::sin(len) / len);
    return Quat(std::cos(len), r.x, r.y, r.z);
}

/// The inner control rotation of a spherical cubic at key `curr`.
Quat Intermediate(const Quat& prev, const Quat& curr, const Quat& next) {
    // Both neighbours are expressed relative to `curr`, so their logarithms can be added. Evenly
    // spaced keys cancel out: 0, 30 and 60 degrees about one axis leave the control at 30. With 0,
    // 30 and 90 the half angles -15 and +30 sum to 15, times -0.25 is -3.75, a turn of -7.5
    // degrees, so the control lies at 22.5.
    const Quat inv = glm::inverse(curr);
    const Quat a = QuatLog(inv * next), b = QuatLog(inv * prev);
    const Quat sum(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z);
    return glm::normalize(curr * QuatExp(Quat(sum.w * -0.25f, sum.x * -0.25f, sum.y * -0.25f, sum.z * -0.25f)));
}

}  // namespace

// Holds the first key before its time and the last key after its time. With no keys the outputs
// are left untouched, so the caller's values stand.
void TimelineTrack::Sample(float time, Vec3& position, Quat& rotation) const {
    const size_t n = keys.size();
    if (n == 0) return;
    if (time <= keys.front().time || n == 1) {
        position = keys.front().position, rotation = keys.front().rotation;
        return;
    }
    if (time >= keys.back().time) {
        position = keys.back().position, rotation = keys.back().rotation;
        return;
    }
    // Finds the segment holding `time`; i stops at n - 2 at the latest, so keys[i + 1] exists. For
    // keys at 0, 2 and 5 and time 3, i is 1 and u is (3 - 2) / 3 = 0.33.
    size_t i = 0;
    while (i + 2 < n && time >= keys[i + 1].time) ++i;
    const TimelineKey& a = keys[i];
    const TimelineKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1;
    if (!smooth) {
        position = Math::Lerp(a.position, b.position, u);
        rotation = Math::Slerp(a.rotation, b.rotation, u);
        return;
    }
    const float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite blend. Tangents are per second while u runs from 0 to 1, hence the factor
    // `span`. At u = 0.5 the weights are 0.5 for each position, and 0.125 and -0.125 for the
    // scaled tangents.
    position = (2 * u3 - 3 * u2 + 1) * a.position + (u3 - 2 * u2 + u) * span * tangents[i] + (-2 * u3 + 3 * u2) * b.position +
               (u3 - u2) * span * tangents[i + 1];
    // The first and last keys lack a neighbour on one side, so their own rotation serves as the
    // control.
    const Quat sa = i > 0 ? Intermediate(keys[i - 1].rotation, a.rotation, b.rotation) : a.rotation;
    const Quat sb = i + 2 < n ? Intermediate(a.rotation, b.rotation, keys[i + 2].rotation) : b.rotation;
    // The outer blend factor is 0 at both keys and 0.5 halfway, so the curve passes exactly
    // through the keys and the controls only bend it in between.
    rotation = glm::normalize(Math::Slerp(Math::Slerp(a.rotation, b.rotation, u), Math::Slerp(sa, sb, u), 2 * u * (1 - u)));
}

// Intervals may overlap or come in any order. With [0, 2.5) and [4, 6), time 2.5 is inactive and
// time 4 is active; an empty list is never active.
bool TimelineTrack::ActiveAt(float time) const {
    return std::any_of(intervals.begin(), intervals.end(), [&](const auto& iv) { return time >= iv.first && time < iv.second; });
}

// Parsing ----------------------------------------------------------------------------------------

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw TimelineAssetError(path.empty() ? message : path + ": " + message);
}

// Refuses non-objects as well as unknown keys, so a misspelt optional key is an error instead of
// silently leaving the default in place.
void CheckKeys(const Json& o, std::initializer_list<const char*> allowed, const std::string& path) {
    if (!o.is_object()) Fail(path, "must be an object");
    for (auto it = o.begin(); it != o.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            Fail(path.empty() ? it.key() : path + "." + it.key(), "unknown key");
}

float Number(const Json& j, const std::string& path) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) Fail(path, "must be a finite number");
    return j.get<float>();
}

Vec3 Vector(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3) Fail(path, "must be [x, y, z]");
    return {Number(j[0], path + "[0]"), Number(j[1], path + "[1]"), Number(j[2], path + "[2]")};
}

// `o` must already be known to be an object. A missing key is reported at the object's path, a bad
// value at the key's own path.
std::string Text(const Json& o, const char* key, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) Fail(path, std::string("missing \"") + key + "\"");
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) Fail(path + "." + key, "must be a non-empty string");
    return it->get<std::string>();
}

}  // namespace

TimelinePtr Timeline::Parse(const Json& asset, std::string name) {
    auto tl = std::make_shared<Timeline>();
    tl->m_Name = std::move(name);
    CheckKeys(asset, {"duration", "tracks"}, "");
    if (!asset.contains("duration")) Fail("", "missing \"duration\"");
    tl->m_Duration = Number(asset["duration"], "duration");
    if (tl->m_Duration < 0) Fail("duration", "must not be negative");
    // The duration and the key times both pass through Number as floats, so a last key written
    // with the same digits as the duration compares equal to it.
    const float duration = static_cast<float>(tl->m_Duration);
    if (auto it = asset.find("tracks"); it != asset.end()) {
        if (!it->is_array()) Fail("tracks", "must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const std::string path = "tracks[" + std::to_string(i) + "]";
            const Json& tj = (*it)[i];
            // The allowed keys depend on the type, so CheckKeys has to wait; this check lets Text
            // look up the name and type first.
            if (!tj.is_object()) Fail(path, "must be an object");
            TimelineTrack track;
            track.name = Text(tj, "name", path);
            // Bindings find tracks by name and FindTrack returns the first match, so a second
            // track of that name could never be reached.
            if (tl->FindTrack(track.name)) Fail(path + ".name", "duplicate track \"" + track.name + "\"");
            const std::string type = Text(tj, "type", path);
            if (type == "transform") {
                CheckKeys(tj, {"name", "type", "keys", "interpolation"}, path);
                track.kind = TimelineTrack::Kind::Transform;
                if (tj.contains("interpolation")) {
                    const std::string interp = Text(tj, "interpolation", path);
                    if (interp == "linear")
                        track.smooth = false;
                    else if (interp != "smooth")
                        Fail(path + ".interpolation", "must be \"smooth\" or \"linear\"");
                }
                const auto keys = tj.find("keys");
                if (keys == tj.end() || !keys->is_array() || keys->empty()) Fail(path + ".keys", "must be a non-empty array");
                for (size_t k = 0; k < keys->size(); ++k) {
                    const std::string kp = path + ".keys[" + std::to_string(k) + "]";
                    const Json& kj = (*keys)[k];
                    CheckKeys(kj, {"time", "position", "rotation"}, kp);
                    TimelineKey key;
                    if (!kj.contains("time")) Fail(kp, "missing \"time\"");
                    key.time = Number(kj["time"], kp + ".time");
                    if (key.time < 0 || key.time > duration) Fail(kp + ".time", "is outside the timeline's duration");
                    // Equal times are refused too, which keeps the spans and the tangent divisors
                    // below above zero.
                    if (!track.keys.empty() && key.time <= track.keys.back().time) Fail(kp + ".time", "key times must increase");
                    if (!kj.contains("position")) Fail(kp, "missing \"position\"");
                    key.position = Vector(kj["position"], kp + ".position");
                    if (kj.contains("rotation")) key.rotation = Math::Euler(Vector(kj["rotation"], kp + ".rotation"));
                    // Neighbouring keys on the same hemisphere, so every segment takes the short way.
                    if (!track.keys.empty() && glm::dot(track.keys.back().rotation, key.rotation) < 0) key.rotation = -key.rotation;
                    // q and -q are the same rotation, so the flip alters only the path between
                    // keys. The comparison uses the stored key, which may itself be flipped, so
                    // the alignment carries along the whole list.
                    track.keys.push_back(key);
                }
                const size_t n = track.keys.size();
                // Sample reads tangents[i + 1], so the list must be as long as the keys. The end
                // tangents stay zero, which brings the motion to rest there.
                track.tangents.assign(n, Vec3(0));
                // An inner tangent is the average velocity between the two neighbouring keys: x =
                // 0, 2, 9 at times 0, 1, 3 gives (9 - 0) / 3 = 3 at the middle key.
                for (size_t k = 1; k + 1 < n; ++k)
                    track.tangents[k] = (track.keys[k + 1].position - track.keys[k - 1].position) /
                                        (track.keys[k + 1].time - track.keys[k - 1].time);
            } else if (type == "activation") {
                CheckKeys(tj, {"name", "type", "intervals", "afterPlay"}, path);
                track.kind = TimelineTrack::Kind::Activation;
                const auto ivs = tj.find("intervals");
                // Unlike keys, an empty array is accepted here; it keeps the bound object inactive
                // throughout.
                if (ivs == tj.end() || !ivs->is_array()) Fail(path + ".intervals", "must be an array of [start, end]");
                for (size_t k = 0; k < ivs->size(); ++k) {
                    const std::string ip = path + ".intervals[" + std::to_string(k) + "]";
                    const Json& iv = (*ivs)[k];
                    if (!iv.is_array() || iv.size() != 2) Fail(ip, "must be [start, end]");
                    const float start = Number(iv[0], ip + "[0]"), end = Number(iv[1], ip + "[1]");
                    // The end is not compared with the duration: [4, 100] in a timeline of 6
                    // seconds is accepted and still active at the end.
                    if (start < 0 || end <= start) Fail(ip, "needs 0 <= start < end");
                    track.intervals.emplace_back(start, end);
                }
                if (tj.contains("afterPlay")) {
                    const std::string after = Text(tj, "afterPlay", path);
                    if (after == "keep")
                        track.revertAfterPlay = false;
                    else if (after != "revert")
                        Fail(path + ".afterPlay", "must be \"revert\" or \"keep\"");
                }
            } else {
                Fail(path + ".type", "must be \"transform\" or \"activation\"");
            }
            tl->m_Tracks.push_back(std::move(track));
        }
    }
    return tl;
}

// The result points into m_Tracks and is valid only while the timeline lives, so a caller that
// stores it must hold the TimelinePtr too.
const TimelineTrack* Timeline::FindTrack(std::string_view name) const {
    for (const auto& t : m_Tracks)
        if (t.name == name) return &t;
    return nullptr;
}

// Loading and the per-run cache ------------------------------------------------------------------

namespace {
JsonAssetCache<Timeline>& TheCache() { return PerRun<JsonAssetCache<Timeline>>(); }
}  // namespace

TimelinePtr Timeline::Load(std::string_view name) {
    return TheCache().Load<TimelineAssetError>("timelines", "timeline", name, &Timeline::Parse,
                                          [](const std::string& message) { return TimelineAssetError(message); });
}

// Timelines still held through a TimelinePtr outlive this, since ownership is shared.
void Timeline::ClearCache() { TheCache().Clear(); }

void Codec<TimelinePtr>::Read(const Json& j, TimelinePtr& timeline, const ReadContext&) {
    const auto name = ReadAssetName(j, "timeline", "a timeline");
    if (!name) {
        timeline.reset();
        return;
    }
    try {
        // Load throws before the assignment, so a failed read leaves the previous value in place.
        timeline = Timeline::Load(*name);
    } catch (const TimelineAssetError& e) {
        throw FieldError{"", e.what()};
    }
}

// Writes the form Read accepts: a timeline named Intro becomes "timeline:Intro", and an empty
// pointer becomes null.
void Codec<TimelinePtr>::Write(const TimelinePtr& timeline, Json& out) {
    out = timeline ? Json("timeline:" + timeline->Name()) : Json(nullptr);
}

}  // namespace tf
