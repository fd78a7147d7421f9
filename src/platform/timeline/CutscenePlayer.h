#pragma once
// CutscenePlayer: plays a timeline in game time, driving the scene objects its tracks are bound to.
//
// Scene settings: "timeline" ("timeline:Name"), "bindings" ([{"track": "Camera", "target": "@cam"}]),
// "playOnEnable" (false by default).
//
// Play starts from 0 and applies the timeline at once, so a bound camera is in place in the same
// frame. Each frame while playing, Time() advances by the frame's game time (time scale 0 holds
// it) and every bound track is applied. At the end the last moment is applied and playback stops;
// Stop (or disabling the player) ends it early. Either way activation tracks then revert or keep
// their objects' active flags as the timeline says, and Time() goes back to 0 on Stop.
//
// A track without a binding, or a binding naming no track, is reported once per Play and skipped.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/timeline/Timeline.h"

namespace tf {

struct CutsceneBinding {
    std::string track;
    Ref<SceneObject> target;
    static void Reflect(RecordBuilder<CutsceneBinding>& r);
};

class CutscenePlayer : public Component {
    TF_COMPONENT(CutscenePlayer)
public:
    CutscenePlayer() = default;

    TimelinePtr timeline;
    std::vector<CutsceneBinding> bindings;
    bool playOnEnable = false;

    /// Restarts from 0 if already playing. Refused (logged) without a timeline.
    void Play();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    /// The timeline's length in seconds; 0 without a timeline.
    double Duration() const { return timeline ? timeline->Duration() : 0; }
    /// Seconds since Play.
    double Time() const { return m_Time; }
    /// Applies the timeline at `seconds` (clamped to 0..Duration()) without changing Time().
    void Evaluate(double seconds);

    static void Reflect(TypeBuilder<CutscenePlayer>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Bound {
        const TimelineTrack* track;
        Ref<SceneObject> target;
        bool wasActive = true;
    };
    void Bind();
    void Finish();

    std::vector<Bound> m_Bound;
    TimelinePtr m_BoundTimeline;  // what m_Bound points into
    bool m_Playing = false;
    double m_Time = 0;
};

void RegisterTimelineComponents(ComponentRegistry& registry);

}  // namespace tf
