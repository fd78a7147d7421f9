#pragma once
// AudioSource: a voice on a scene object. It follows the object's transform, stops when it is
// disabled, and is silenced at once when destroyed.
//
// Scene settings: "clip" ("clip:Name" from the clip catalogue), "volume" 0..1, "pitch" 0..10,
// "loop", "playOnEnable", "maxDistance", "rolloff" ("logarithmic" or "linear"), "spatialBlend"
// 0..1 (0 = 2D). Settings may be changed at any time, also before the object is active; Play
// needs an active and enabled source.

#include <memory>
#include <string>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

class AudioSystem;

TF_ENUM(AudioRolloff, "logarithmic", "linear")

/// Clips in scene files: "clip:Name", a name from the clip catalogue.
template <>
struct Codec<AudioClipPtr> {
    static std::string Kind() { return "clip"; }
    static void Read(const Json& j, AudioClipPtr& clip, const ReadContext&);
    static void Write(const AudioClipPtr& clip, Json& out);
};

class AudioSource : public Component {
    TF_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    ~AudioSource() override;

    void SetClip(AudioClipPtr clip);
    AudioClipPtr Clip() const { return m_Clip; }
    /// 0..1 (clamped).
    void SetVolume(float volume);
    float Volume() const { return m_Volume; }
    /// Playback rate, 0..10 (clamped).
    void SetPitch(float pitch);
    float Pitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return m_Loop; }
    /// Playback position in seconds; set while stopped, it is where the next Play starts.
    void SetTime(float seconds);
    float Time() const;

    /// Plays the clip from Time() (a playing source goes on from where it is, or from a seek just
    /// made); refused with a warning while the source is not active and enabled.
    void Play();
    /// Plays `clip` once at Volume() x volumeScale over whatever plays; Clip() is untouched.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
    /// Stops the clip and this source's one-shots.
    void Stop();
    bool IsPlaying() const;

    /// Metres; see AudioSpatial.
    void SetMaxDistance(float metres);
    float MaxDistance() const { return m_Spatial.maxDistance; }
    void SetRolloff(AudioRolloff rolloff);
    AudioRolloff Rolloff() const { return m_Spatial.rolloff; }
    /// 0 = 2D (no panning or attenuation), 1 = fully 3D.
    void SetSpatialBlend(float blend);
    float SpatialBlend() const { return m_Spatial.spatialBlend; }

    /// Play when enabled (scene setting).
    bool playOnEnable = false;

    /// The engine voice; null before the source is created and after it is destroyed.
    AudioVoice* Voice() const { return m_Voice.get(); }

    static void Reflect(TypeBuilder<AudioSource>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void SyncTransform();
    void Release();

    AudioSystem* m_System = nullptr;
    std::unique_ptr<AudioVoice> m_Voice;
    AudioClipPtr m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    float m_Time = 0;  // kept until there is a voice to hold it
    AudioSpatial m_Spatial;
    std::uint64_t m_TransformVersion = 0;
};

/// The ears of the scene, usually on the camera. With several enabled, the last enabled one hears.
class AudioListener : public Component {
    TF_COMPONENT(AudioListener)
public:
    AudioListener() = default;
    ~AudioListener() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* m_System = nullptr;
};

}  // namespace tf
