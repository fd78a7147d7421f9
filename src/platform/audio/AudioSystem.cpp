/*
 * Connects scene components to the audio engine. Sources keep their own copy of the settings, so
 * these can change before a voice exists; OnCreate copies them into the voice, and later setters
 * write both. The system holds plain pointers to sources and listeners, which take themselves off
 * its lists when released or disabled. At frame end it passes on moved transforms, then the
 * listener's placement, and then updates the engine.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

// Scene-file clips -------------------------------------------------------------------------------

void Codec<AudioClipPtr>::Read(const Json& j, AudioClipPtr& clip, const ReadContext&) {
    const auto name = ReadAssetName(j, "clip", "an audio clip");
    if (!name) {
        clip.reset();
        return;
    }
    // The lookup goes into a local first, so an unknown name throws with `clip` still holding its
    // former value.
    AudioClipPtr found = AudioClips::Get(*name);
    if (!found) throw FieldError{"", "unknown audio clip \"" + *name + "\""};
    clip = std::move(found);
}

void Codec<AudioClipPtr>::Write(const AudioClipPtr& clip, Json& out) {
    out = clip ? Json("clip:" + clip->Name()) : Json(nullptr);
}

// System -----------------------------------------------------------------------------------------

AudioSystem::AudioSystem(const AudioEngineSettings& settings) : m_Engine(std::make_unique<AudioEngine>(settings)) {}

AudioSystem::~AudioSystem() { Detach(); }

// Runs from OnShutdown and again from the destructor; the second pass finds empty lists. With
// m_System null, a component released later skips its Remove call.
void AudioSystem::Detach() {
    // Components that outlive the system (objects freed without lifecycle) must not call back.
    for (AudioSource* s : m_Sources) s->m_System = nullptr;
    for (AudioListener* l : m_Listeners) l->m_System = nullptr;
    m_Sources.clear();
    m_Listeners.clear();
}

// Falls back to a Null-device system, so callers get an engine even without setup. A system with
// audible output must therefore be added before the first source or listener asks.
AudioSystem& AudioSystem::Of(Runtime& runtime) {
    if (AudioSystem* system = runtime.GetSubsystem<AudioSystem>()) return *system;
    Log::Info("audio: no audio system set up; using the null device");
    AudioEngineSettings settings;
    settings.device = AudioDevice::Null;
    return runtime.AddSubsystem(std::make_unique<AudioSystem>(settings));
}

void AudioSystem::RegisterComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>();
    registry.Register<AudioListener>();
}

void AudioSystem::OnFrameEnd() {
    // Placement must come before the engine's Update, which sends it to the device; the other way
    // round, sound would trail the picture by a frame.
    for (AudioSource* s : m_Sources) s->SyncTransform();
    // Without an active listener the engine keeps the last placement it was given.
    if (AudioListener* l = ActiveListener()) {
        const Transform& t = l->GetTransform();
        m_Engine->SetListener(t.Position(), t.Rotation());
    }
    m_Engine->Update(Time::UnscaledDeltaTime());
}

void AudioSystem::OnShutdown() {
    // Every object is gone by now; whatever still sounds (voices held elsewhere) stops here.
    Detach();
    m_Engine->Update(0);
}

void AudioSystem::Add(AudioSource* source) { m_Sources.push_back(source); }
void AudioSystem::Remove(AudioSource* source) { std::erase(m_Sources, source); }
void AudioSystem::Add(AudioListener* listener) {
    // Erasing first prevents duplicates and moves a returning listener to the end: with A, B
    // listed, adding A again gives B, A.
    std::erase(m_Listeners, listener);
    m_Listeners.push_back(listener);
}
void AudioSystem::Remove(AudioListener* listener) { std::erase(m_Listeners, listener); }

// AudioSource ------------------------------------------------------------------------------------

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    // Properties go through the setters, so loaded values are clamped and reach a live voice.
    // playOnEnable can be a plain field because only OnEnable reads it.
    t.Property("clip", &AudioSource::Clip, &AudioSource::SetClip);
    t.Property("volume", &AudioSource::Volume, &AudioSource::SetVolume).Range(0, 1);
    t.Property("pitch", &AudioSource::Pitch, &AudioSource::SetPitch).Range(0, 10);
    t.Property("loop", &AudioSource::Loop, &AudioSource::SetLoop);
    t.Field("playOnEnable", &AudioSource::playOnEnable);
    t.Property("maxDistance", &AudioSource::MaxDistance, &AudioSource::SetMaxDistance).Min(0);
    t.Property("rolloff", &AudioSource::Rolloff, &AudioSource::SetRolloff);
    t.Property("spatialBlend", &AudioSource::SpatialBlend, &AudioSource::SetSpatialBlend).Range(0, 1);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() { Release(); }

void AudioSource::OnCreate() {
    m_System = &AudioSystem::Of(Runtime::Current());
    m_System->Add(this);
    m_Voice = m_System->Engine().CreateVoice();
    m_Voice->SetClip(m_Clip);
    m_Voice->SetVolume(m_Volume);
    m_Voice->SetPitch(m_Pitch);
    m_Voice->SetLoop(m_Loop);
    m_Voice->SetSpatial(m_Spatial);
    // Must follow SetClip, which resets the start position to 0 and supplies the length that the
    // time is clamped to.
    m_Voice->SetTime(m_Time);
    SyncTransform();
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

// Stop also drops the position, so a source enabled again starts its clip from 0.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

// Reached from OnDestroy and from the destructor; a repeated call finds both pointers null and
// does nothing.
void AudioSource::Release() {
    m_Voice.reset();  // silent from this moment
    if (m_System) m_System->Remove(this);
    m_System = nullptr;
}

void AudioSource::SyncTransform() {
    if (!m_Voice) return;
    const Transform& t = GetTransform();
    // An unchanged version means the object has not moved, so the voice is left alone.
    if (t.Version() == m_TransformVersion) return;
    m_TransformVersion = t.Version();
    m_Voice->SetPosition(t.Position());
}

void AudioSource::SetClip(AudioClipPtr clip) {
    m_Clip = std::move(clip);
    // A position belongs to the old clip: SetTime(3) followed by SetClip starts at 0, so set the
    // clip first.
    m_Time = 0;
    if (m_Voice) m_Voice->SetClip(m_Clip);
}

void AudioSource::SetVolume(float volume) {
    // Clamping alone would let NaN through. Infinity also gives 0, not 1, while 1.5 gives 1.
    m_Volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (m_Voice) m_Voice->SetVolume(m_Volume);
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 10.0f) : 1.0f;
    if (m_Voice) m_Voice->SetPitch(m_Pitch);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Voice) m_Voice->SetLoop(loop);
}

void AudioSource::SetTime(float seconds) {
    if (m_Voice) {
        m_Voice->SetTime(seconds);
        // While stopped, reads back the position as the voice clamped it; while playing, the voice
        // alone holds it.
        m_Time = m_Voice->IsPlaying() ? 0 : m_Voice->Time();
    } else {
        // The clip's end is not checked yet: 12 seconds on a 5-second clip stays 12 until OnCreate
        // hands it to the voice.
        m_Time = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    }
}

float AudioSource::Time() const { return m_Voice ? m_Voice->Time() : m_Time; }

void AudioSource::Play() {
    if (!m_Voice || !IsActiveAndEnabled()) {
        Log::Warning("audio: cannot play a disabled audio source", this);
        return;
    }
    // The object may have moved since the last frame end, and the sound should start from where it
    // is now.
    SyncTransform();
    m_Voice->Play();
    m_Time = 0;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!m_Voice || !IsActiveAndEnabled()) {
        Log::Warning("audio: cannot play a disabled audio source", this);
        return;
    }
    SyncTransform();
    m_Voice->PlayOneShot(std::move(clip), volumeScale);
}

void AudioSource::Stop() {
    m_Time = 0;
    if (m_Voice) m_Voice->Stop();
}

bool AudioSource::IsPlaying() const { return m_Voice && m_Voice->IsPlaying(); }

void AudioSource::SetMaxDistance(float metres) {
    // Never falls below minDistance, so with the default of 1 a value of 0.5 becomes 1. A
    // non-finite value keeps the previous distance.
    m_Spatial.maxDistance = std::isfinite(metres) ? std::max(metres, m_Spatial.minDistance) : m_Spatial.maxDistance;
    if (m_Voice) m_Voice->SetSpatial(m_Spatial);
}

void AudioSource::SetRolloff(AudioRolloff rolloff) {
    m_Spatial.rolloff = rolloff;
    if (m_Voice) m_Voice->SetSpatial(m_Spatial);
}

void AudioSource::SetSpatialBlend(float blend) {
    m_Spatial.spatialBlend = std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f;
    if (m_Voice) m_Voice->SetSpatial(m_Spatial);
}

// AudioListener ----------------------------------------------------------------------------------

AudioListener::~AudioListener() {
    // Covers a listener freed without OnDisable; otherwise m_System is already null here.
    if (m_System) m_System->Remove(this);
}

void AudioListener::OnEnable() {
    m_System = &AudioSystem::Of(Runtime::Current());
    m_System->Add(this);
}

void AudioListener::OnDisable() {
    if (m_System) m_System->Remove(this);
    m_System = nullptr;
}

}  // namespace tf
