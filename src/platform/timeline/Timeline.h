#pragma once
// Timelines: the cut-scene assets a CutscenePlayer plays (assets/timelines/<Name>.json, written
// "timeline:Name" in scene files). Loaded once per run and shared; immutable once loaded.
//
// {"duration": 6,
//  "tracks": [
//    {"name": "Camera", "type": "transform", "interpolation": "smooth",      // smooth | linear
//     "keys": [{"time": 0, "position": [0, 5, -10], "rotation": [20, 0, 0]}, ...]},
//    {"name": "Boat", "type": "activation", "intervals": [[0, 2.5], [4, 6]],
//     "afterPlay": "revert"}                                                  // revert | keep
//  ]}
//
// Transform tracks set the bound object's world position and rotation (Euler degrees); "smooth"
// is a cubic through the keys that eases in and out at the first and last key, with rotations on
// the matching spherical curve. Activation tracks make the bound object active inside their
// [start, end) intervals and inactive outside them; when playback ends or stops, "revert" gives
// back the object's own active flag from before Play, "keep" leaves it as the timeline left it.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

namespace tf {

struct TimelineKey {
    float time = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

struct TimelineTrack {
    enum class Kind { Transform, Activation };
    std::string name;
    Kind kind = Kind::Transform;
    // Transform tracks.
    std::vector<TimelineKey> keys;
    std::vector<Vec3> tangents;  // per key, metres per second
    bool smooth = true;
    // Activation tracks.
    std::vector<std::pair<float, float>> intervals;
    bool revertAfterPlay = true;

    /// World placement at `time` seconds (transform tracks).
    void Sample(float time, Vec3& position, Quat& rotation) const;
    /// Whether the bound object is active at `time` (activation tracks).
    bool ActiveAt(float time) const;
};

class TimelineAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Timeline;
using TimelinePtr = std::shared_ptr<const Timeline>;

class Timeline {
public:
    /// Builds a timeline from asset JSON; throws TimelineAssetError naming the place.
    static TimelinePtr Parse(const Json& asset, std::string name);
    /// assets/timelines/<name>.json, read once per run and shared; throws TimelineAssetError.
    static TimelinePtr Load(std::string_view name);
    static void ClearCache();

    const std::string& Name() const { return m_Name; }
    /// Seconds.
    double Duration() const { return m_Duration; }
    const std::vector<TimelineTrack>& Tracks() const { return m_Tracks; }
    const TimelineTrack* FindTrack(std::string_view name) const;

private:
    std::string m_Name;
    double m_Duration = 0;
    std::vector<TimelineTrack> m_Tracks;
};

/// Timelines in scene files: "timeline:Name", or null.
template <>
struct Codec<TimelinePtr> {
    static std::string Kind() { return "timeline"; }
    static void Read(const Json& j, TimelinePtr& timeline, const ReadContext&);
    static void Write(const TimelinePtr& timeline, Json& out);
};

}  // namespace tf
