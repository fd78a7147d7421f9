/*
 * Drives scene objects from a timeline by resolving track names to objects once, then writing
 * transforms or active flags to them at each evaluated time. Play binds, applies time 0 and lets
 * OnUpdate advance the clock. Reaching the end, Stop, a restart and disabling the player go
 * through Finish, which drops the bound list and gives reverting activation tracks their old flags
 * back.
 */
#include "platform/timeline/CutscenePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

void CutsceneBinding::Reflect(RecordBuilder<CutsceneBinding>& r) {
    r.Field("track", &CutsceneBinding::track);
    r.Field("target", &CutsceneBinding::target);
}

// Several bindings may name the same track; each gets its own entry, so one track can move several
// objects.
void CutscenePlayer::Bind() {
    m_Bound.clear();
    // Entries hold raw pointers into the timeline's tracks, and this shared pointer keeps those
    // tracks alive.
    m_BoundTimeline = timeline;
    for (const auto& b : bindings) {
        const TimelineTrack* track = timeline->FindTrack(b.track);
        if (!track) {
            Log::Warning("timeline: \"" + timeline->Name() + "\" has no track \"" + b.track + "\" to bind", this);
            continue;
        }
        if (!b.target) {
            Log::Warning("timeline: track \"" + b.track + "\" of \"" + timeline->Name() + "\" is bound to nothing", this);
            continue;
        }
        // The active flag is recorded here, before Evaluate can change it, because Finish restores
        // this value.
        m_Bound.push_back({track, b.target, b.target->ActiveSelf()});
    }
    for (const auto& track : timeline->Tracks())
        if (std::none_of(m_Bound.begin(), m_Bound.end(), [&](const Bound& b) { return b.track == &track; }))
            Log::Warning("timeline: track \"" + track.name + "\" of \"" + timeline->Name() + "\" has no binding", this);
}

void CutscenePlayer::Play() {
    if (!timeline) {
        Log::Warning("timeline: Play without a timeline", this);
        return;
    }
    // Finishing first restores reverting flags, so Bind records the state from before the earlier
    // run and not what the cut-scene had set.
    if (m_Playing) Finish();
    Bind();
    m_Playing = true;
    m_Time = 0;
    Evaluate(0);
    if (timeline->Duration() <= 0) Finish();
}

void CutscenePlayer::Stop() {
    if (m_Playing) Finish();
    m_Time = 0;
}

void CutscenePlayer::Finish() {
    m_Playing = false;
    // Taken out first: an activation below may run code that plays this player again.
    std::vector<Bound> bound = std::move(m_Bound);
    m_Bound.clear();
    m_BoundTimeline.reset();
    for (const auto& b : bound)
        if (b.track->kind == TimelineTrack::Kind::Activation && b.track->revertAfterPlay && b.target)
            b.target->SetActive(b.wasActive);
}

void CutscenePlayer::Evaluate(double seconds) {
    if (!timeline) return;
    // Also true before Play and after Finish, when nothing is bound, so Evaluate can be used
    // without playing.
    if (m_BoundTimeline != timeline) Bind();
    const double duration = timeline->Duration();
    const float t = static_cast<float>(std::clamp(seconds, 0.0, duration));
    // By index, on a copy: an activation may disable this player, which clears m_Bound.
    for (size_t i = 0; i < m_Bound.size(); ++i) {
        const Bound b = m_Bound[i];
        if (!b.target) continue;
        if (b.track->kind == TimelineTrack::Kind::Transform) {
            Vec3 position;
            Quat rotation;
            b.track->Sample(t, position, rotation);
            b.target->GetTransform().SetPositionAndRotation(position, rotation);
        } else {
            // Intervals end exclusively, except that one reaching the end holds at the end.
            const float at = seconds >= duration && t > 0 ? std::nextafter(t, 0.0f) : t;
            // With a duration of 6 and an interval [4, 6], evaluating at 6 tests the float just
            // below 6, so the object stays active.
            const bool active = b.track->ActiveAt(at);
            if (b.target->ActiveSelf() != active) b.target->SetActive(active);
        }
    }
}

void CutscenePlayer::OnEnable() {
    if (playOnEnable) Play();
}

void CutscenePlayer::OnDisable() {
    // Unlike Stop, this leaves m_Time where it was.
    if (m_Playing) Finish();
}

void CutscenePlayer::OnUpdate() {
    if (!m_Playing) return;
    m_Time += ::tf::Time::DeltaTime();
    const double duration = timeline->Duration();
    if (m_Time >= duration) {
        // A frame that overshoots, say 5.95 + 0.1 = 6.05 of 6, is pulled back so Time() ends on
        // the exact duration.
        m_Time = duration;
        Evaluate(duration);
        Finish();
        return;
    }
    Evaluate(m_Time);
}

void CutscenePlayer::Reflect(TypeBuilder<CutscenePlayer>& t) {
    t.Field("timeline", &CutscenePlayer::timeline);
    t.Field("bindings", &CutscenePlayer::bindings);
    t.Field("playOnEnable", &CutscenePlayer::playOnEnable);
    t.Method("Play", &CutscenePlayer::Play);
    t.Method("Stop", &CutscenePlayer::Stop);
}

void RegisterTimelineComponents(ComponentRegistry& registry) { registry.Register<CutscenePlayer>(); }

}  // namespace tf
