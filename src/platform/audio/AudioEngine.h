#pragma once
// The audio engine: an output device, voices that play clips, and one listener.
//
// Devices:
//   Default   the system's output (the game in a window): the mix renders through a loopback
//             device into SDL's audio output, so the master limiter acts on what is heard; where
//             that cannot be had, OpenAL's own output with its clip limiter. When no output can be
//             opened the engine falls back to Null and logs one line; that is not an error.
//   Null      plays nothing, but every voice's state and position advance with the seconds given
//             to Update, so game logic behaves exactly as with sound (headless runs, tests).
//   Loopback  mixes into memory on request (Render), so tests can hear what plays.
//
// The master bus ends in a limiter (MasterLimiter): the sum never passes 0.891 (-1 dB of full
// scale) on the default and loopback devices, whatever the sources' volumes add up to.
//
// Distance attenuation and the 2D/3D blend are computed here, the same for every device; the
// device only pans by direction. Main thread only. Voices keep the engine's device alive, so
// destroying the engine before its voices is safe (they fall silent when their owner goes).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace tf {

enum class AudioDevice { Default, Null, Loopback };
enum class AudioRolloff { Logarithmic, Linear };

const char* ToString(AudioDevice device);

struct AudioEngineSettings {
    AudioDevice device = AudioDevice::Default;
    /// Default device: a named output (as SDL names it); empty for the system's default.
    std::string deviceName;
    /// Loopback device: output frames per second (the output is stereo float).
    int loopbackSampleRate = 48000;
    /// One-shots that can sound at once, over all voices; a new one cuts the oldest.
    int maxOneShots = 32;
};

/// How a voice is placed in space.
struct AudioSpatial {
    /// 0: plain 2D (no panning, no distance attenuation); 1: fully positioned; between: a mix.
    float spatialBlend = 0;
    /// Metres: no attenuation nearer than this.
    float minDistance = 1;
    /// Metres: linear rolloff reaches silence here; logarithmic stops falling here.
    float maxDistance = 500;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
};

namespace detail {
struct AudioCore;
}

class AudioVoice;

class AudioEngine {
public:
    explicit AudioEngine(const AudioEngineSettings& settings = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// The device in use: Null when the requested one could not be opened.
    AudioDevice Device() const;
    /// Loopback: the output rate; other devices: 0.
    int SampleRate() const;

    /// A new, stopped voice without a clip. Destroying it silences it at once.
    std::unique_ptr<AudioVoice> CreateVoice();

    /// Listener placement in world space (x right, y up, z forward).
    void SetListener(const Vec3& position, const Quat& rotation);
    Vec3 ListenerPosition() const;
    Quat ListenerRotation() const;

    /// Once per frame, with unscaled seconds: advances the null device, sends moved voices and the
    /// listener to the device, and frees finished one-shots. Does not allocate.
    void Update(float seconds);

    /// Loopback only: mixes the next out.size()/2 frames into `out` (interleaved stereo float),
    /// through the master limiter.
    /// Returns false (and leaves `out` alone) on other devices.
    bool Render(std::span<float> out);

    /// One-shots sounding now, over all voices.
    int PlayingOneShots() const;
    /// Voices alive now.
    int VoiceCount() const;

private:
    std::shared_ptr<detail::AudioCore> m_Core;
};

/// One playing position in the mix: a clip with volume, pitch, loop and a place in space, plus any
/// number of one-shots layered over it.
class AudioVoice {
public:
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    /// Replaces the clip; a playing voice stops and the next Play starts at 0.
    void SetClip(AudioClipPtr clip);
    const AudioClipPtr& Clip() const { return m_Clip; }

    /// 0..1 (clamped).
    void SetVolume(float volume);
    float Volume() const { return m_Volume; }
    /// Playback-rate factor, clamped to 0..10; 2 plays an octave up in half the time.
    void SetPitch(float pitch);
    float Pitch() const { return m_Pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return m_Loop; }

    /// Playback position in seconds within the clip (clamped into it). While playing it seeks;
    /// while stopped it is kept and the next Play starts there.
    void SetTime(float seconds);
    /// Position now; while stopped, the position the next Play starts from (0 after Stop).
    float Time() const;

    /// Starts the clip from Time(); a playing voice restarts. Without a clip, nothing happens.
    void Play();
    /// Plays `clip` once over whatever the voice plays, at Volume() x volumeScale (0..1), following
    /// the voice's pitch and place; the voice's own clip is untouched. Null clip: nothing.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
    /// Stops the clip and the voice's one-shots at once; Time() reads 0 afterwards.
    void Stop();
    /// Whether the voice's own clip is playing (one-shots do not count).
    bool IsPlaying() const;
    /// One-shots of this voice sounding now.
    int PlayingOneShots() const;

    /// World position; sent to the device at the next engine Update.
    void SetPosition(const Vec3& position);
    Vec3 Position() const { return m_Position; }
    void SetSpatial(const AudioSpatial& spatial);
    const AudioSpatial& Spatial() const { return m_Spatial; }

    /// The gain the device receives now: volume with distance attenuation for the current
    /// listener (what a listener hears, before panning).
    float EffectiveGain() const;

private:
    friend class AudioEngine;
    friend struct detail::AudioCore;
    explicit AudioVoice(std::shared_ptr<detail::AudioCore> core);
    void Send();

    std::shared_ptr<detail::AudioCore> m_Core;
    std::uint32_t m_Source = 0;  // device source; 0 on the null device (or when the device ran out)
    std::size_t m_Index = 0;     // place in the core's voice list
    AudioClipPtr m_Clip;
    float m_Volume = 1;
    float m_Pitch = 1;
    bool m_Loop = false;
    Vec3 m_Position{0};
    AudioSpatial m_Spatial;
    bool m_Dirty = true;
    std::uint64_t m_ListenerSeen = 0;
    float m_PendingTime = 0;
    // Null-device playback.
    bool m_SimPlaying = false;
    double m_SimTime = 0;
};

}  // namespace tf
