/*
 * Plays clips through OpenAL as long-lived voices and short one-shots, or runs silent timers when
 * no device can be opened. The engine and its voices share one AudioCore, which owns the device,
 * the context, the one-shot pool and the clip buffers, and lives until the last holder lets go.
 * Voices compute their own distance gain and direction and hand OpenAL only the results. Update
 * must run regularly: it sends moved voices and listener changes to the device, frees finished
 * one-shots and advances simulated time. On the mixed output, SDL's thread pulls blocks from a
 * loopback device through the limiter; on the loopback device, Render does the same for the
 * caller.
 */
#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/MasterLimiter.h"
#include "platform/core/Log.h"

namespace tf {

const char* ToString(AudioDevice device) {
    switch (device) {
        case AudioDevice::Default: return "default";
        case AudioDevice::Null: return "null";
        case AudioDevice::Loopback: return "loopback";
    }
    return "?";
}

namespace {

// The negated test is deliberate: comparisons with NaN are false, so NaN yields lo. A NaN volume
// becomes 0 and an infinite one becomes 1, and neither reaches the device.
float Clamped(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN lands here too
    return v > hi ? hi : v;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Latest start offset the device accepts: the last frame of the clip.
float LastOffset(const AudioClip& clip) {
    // Divides in double and narrows at the end. For 44100 frames at 44100 Hz this gives
    // 44099/44100, about 0.99998 s, just short of the full second.
    return static_cast<float>(static_cast<double>(clip.Frames() - 1) / clip.SampleRate());
}

// The defaults describe a purely 2D voice: full gain, and a zero direction that puts the source on
// the listener.
struct Placement {
    float attenuation = 1;  // distance factor, already blended
    Vec3 alDirection{0};    // listener-relative, OpenAL axes (right-handed, -z forward)
};

// With min 1 and max 5, distance 2 gives 1 - 1/4 = 0.75 on the linear curve and 1/2 on the other.
// Linear reaches 0 at max, while the other levels off at min/max, here 0.2. When min equals max
// the two early returns cover each distance, so the linear division by zero is not reached.
// SetSpatial keeps min at 0.01 or more and max at or above min, which std::clamp and the last
// division rely on.
float DistanceFactor(const AudioSpatial& s, float distance) {
    if (s.rolloff == AudioRolloff::Linear) {
        if (distance <= s.minDistance) return 1;
        if (distance >= s.maxDistance) return 0;
        return 1 - (distance - s.minDistance) / (s.maxDistance - s.minDistance);
    }
    const float d = std::clamp(distance, s.minDistance, s.maxDistance);
    return s.minDistance / d;
}

// Blends between 2D and 3D: attenuation moves from 1 toward the distance factor, so a factor of
// 0.5 at blend 0.5 gives 0.75. Both the device path and EffectiveGain use this, so they agree on
// the gain.
Placement Place(const AudioSpatial& s, const Vec3& position, const Vec3& listenerPos, const Quat& listenerRot) {
    Placement p;
    const float blend = s.spatialBlend;
    if (blend <= 0) return p;
    const Vec3 rel = glm::inverse(listenerRot) * (position - listenerPos);
    const float distance = glm::length(rel);
    p.attenuation = 1 + (DistanceFactor(s, distance) - 1) * blend;
    // At the listener's own position there is no direction to normalise, so the voice stays
    // centred.
    if (distance > 1e-4f) {
        // Partly 2D voices pan part of the way from straight ahead toward their direction.
        Vec3 dir = rel / distance;
        const Vec3 mixed = Math::Forward + (dir - Math::Forward) * blend;
        const float len = glm::length(mixed);
        // The mix can cancel out: a voice straight behind at blend 0.5 gives a zero vector. The
        // unblended direction is kept then, which avoids dividing by zero.
        if (len > 1e-4f) dir = mixed / len;
        p.alDirection = Vec3(dir.x, dir.y, -dir.z);
    }
    return p;
}

}  // namespace

namespace detail {

// A pool slot. ReleaseOneShot clears the clip and owner but keeps the source, so the next sound in
// this slot reuses it.
struct OneShot {
    ALuint source = 0;  // 0: simulated (null device)
    AudioClipPtr clip;
    // Not owned. It stays valid while the slot is active because a voice's destructor releases its
    // one-shots first.
    AudioVoice* owner = nullptr;
    float scale = 1;
    double simTime = 0;
    // Start order, taken from oneShotSeq; the lowest value among active slots marks the one to
    // steal.
    std::uint64_t seq = 0;
    bool active = false;
};

// Shared by the engine and its voices through shared_ptr, so the destructor runs only after the
// last voice has deleted its own source.
struct AudioCore {
    AudioDevice device = AudioDevice::Null;
    ALCdevice* alDevice = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    int sampleRate = 0;
    // The master bus: the default device mixes through a loopback device into SDL's output, so
    // the limiter sits on what the player hears; the loopback device's renders pass it too.
    MasterLimiter limiter;
    SDL_AudioDeviceID output = 0;

    std::vector<AudioVoice*> voices;
    std::vector<OneShot> oneShots;
    struct BufferEntry {
        // Weak, so the cache does not keep a clip alive; it also reveals when the raw pointer used
        // as key belongs to a newer clip.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    std::unordered_map<const AudioClip*, BufferEntry> buffers;

    Vec3 listenerPos{0};
    Quat listenerRot{1, 0, 0, 0};
    // Raised on each accepted listener change. A voice compares it with the version it last sent,
    // so a moved listener refreshes the voices without marking each one dirty.
    std::uint64_t listenerVersion = 1;
    std::uint64_t oneShotSeq = 0;
    bool warnedSources = false;

    // The current context is process-wide state, so this is shared by all cores. It lets
    // MakeCurrent skip the switch when this core's context is already active.
    static inline AudioCore* s_Current = nullptr;

    bool Simulated() const { return context == nullptr; }

    void MakeCurrent() {
        if (context && s_Current != this) {
            alcMakeContextCurrent(context);
            s_Current = this;
        }
    }

    void WarnOutOfSources() {
        if (!warnedSources) Log::Warning("audio: the device has no more sources; further voices play silently");
        warnedSources = true;
    }

    ALuint NewSource() {
        // Clears any earlier error, so the check below reflects only alGenSources.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            WarnOutOfSources();
            return 0;
        }
        // Positions are sent relative to the listener, so OpenAL's own listener is not moved. Zero
        // rolloff leaves the gain to Place.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        return s;
    }

    // Returns the device buffer for a clip, uploading it on first use; 0 means the upload failed.
    // The caller must hold the clip for as long as the buffer is attached, or PurgeBuffers may try
    // to delete it in use.
    ALuint BufferFor(const AudioClipPtr& clip) {
        if (auto it = buffers.find(clip.get()); it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);  // an expired clip whose address was reused
            buffers.erase(it);
        }
        // A cache miss is also the moment to drop buffers of expired clips, so the map does not
        // grow with clips that are gone.
        PurgeBuffers();
        ALenum format;
        const bool mono = clip->Channels() == 1;
        const void* data;
        if (clip->Format() == SampleFormat::Int16) {
            format = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            data = clip->Int16Data().data();
        } else {
            format = mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
            data = clip->FloatData().data();
        }
        // alBufferData takes a signed ALsizei, so a larger byte count would not survive the cast.
        if (clip->ByteSize() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
            Log::Error("audio: clip '" + clip->Name() + "' is too large for the device");
            return 0;
        }
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format, data, static_cast<ALsizei>(clip->ByteSize()), clip->SampleRate());
        if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
            Log::Error("audio: cannot upload clip '" + clip->Name() + "' (AL error " + std::to_string(err) + ")");
            if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers[clip.get()] = BufferEntry{clip, buffer};
        return buffer;
    }

    // Buffers of clips nobody holds any more; none is attached to a source, since voices and
    // one-shots hold their clips until they detach them.
    void PurgeBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Detaches the buffer before dropping the clip; the other order could let the clip expire
    // while its buffer is still attached. Does not change the pool's size, so it may be called
    // while looping over the slots.
    void ReleaseOneShot(OneShot& shot) {
        if (shot.source) {
            alSourceStop(shot.source);
            alSourcei(shot.source, AL_BUFFER, 0);
        }
        shot.clip.reset();
        shot.owner = nullptr;
        shot.active = false;
    }

    void StopOneShotsOf(const AudioVoice* owner) {
        MakeCurrent();
        for (OneShot& shot : oneShots)
            if (shot.active && shot.owner == owner) ReleaseOneShot(shot);
    }

    // Returns a free slot, or stops the oldest active sound and hands over its slot. With slots
    // started as 7, 5 and 9, the one numbered 5 is cut off. The pool holds at least one slot, so
    // oldest is set whenever the loop finds none free.
    OneShot& AcquireOneShot() {
        OneShot* oldest = nullptr;
        for (OneShot& shot : oneShots) {
            if (!shot.active) return shot;
            if (!oldest || shot.seq < oldest->seq) oldest = &shot;
        }
        ReleaseOneShot(*oldest);
        return *oldest;
    }

    ~AudioCore() {
        // Comes first because SDL's callback uses alDevice, renderSamples and the limiter, all of
        // which go away below.
        if (output) SDL_CloseAudioDevice(output);  // waits for the output's last fill
        MakeCurrent();
        if (context) {
            // Sources go before buffers, since OpenAL refuses to delete a buffer that is still
            // attached to a source.
            for (OneShot& shot : oneShots) {
                ReleaseOneShot(shot);
                if (shot.source) alDeleteSources(1, &shot.source);
            }
            for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.buffer);
            // Forgetting this core matters as well as releasing the context: a later core
            // allocated at the same address would otherwise be taken for current.
            if (s_Current == this) {
                alcMakeContextCurrent(nullptr);
                s_Current = nullptr;
            }
            alcDestroyContext(context);
        }
        if (alDevice) alcCloseDevice(alDevice);
        if (output) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

}  // namespace detail

using detail::AudioCore;

namespace {

void ConfigureContext(AudioCore& core) {
    core.MakeCurrent();
    // Attenuation is ours (it must match on the null device and supports the 2D/3D blend).
    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        core.deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        core.processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
        // The two calls work as a pair, so with one missing neither is used and Update sends its
        // changes one by one.
        if (!core.deferUpdates || !core.processUpdates) core.deferUpdates = nullptr, core.processUpdates = nullptr;
    }
}

std::string OpenLoopback(AudioCore& core, int rate);

// SDL's audio thread: the next block of the mix, through the master limiter.
void FillOutput(void* user, Uint8* stream, int bytes) {
    auto& core = *static_cast<AudioCore*>(user);
    // Interleaved stereo float is 8 bytes a frame, so a block of 1024 frames arrives as 8192
    // bytes.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    auto* out = reinterpret_cast<float*>(stream);
    core.renderSamples(core.alDevice, out, static_cast<ALCsizei>(frames));
    core.limiter.Process({out, frames * 2});
}

// The mix in our hands: a loopback device rendered into SDL's output. False when either is not
// to be had here (no output SDL can open, an OpenAL without loopback); nothing is left open then.
bool OpenMixedOutput(AudioCore& core, const std::string& name) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillOutput;
    want.userdata = &core;
    SDL_AudioSpec have{};
    // The last argument allows no format changes, so SDL converts to the hardware itself and the
    // callback gets exactly the rate and layout in want.
    const SDL_AudioDeviceID output = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
    if (output && OpenLoopback(core, want.freq).empty()) {
        // OpenLoopback has just set Loopback and its rate. Overwriting both makes Render refuse
        // this core, whose blocks SDL's thread pulls.
        core.device = AudioDevice::Default;
        core.sampleRate = 0;
        core.limiter = MasterLimiter(want.freq);
        core.output = output;
        // SDL opens the device paused, so the callback starts only here, once the context and
        // limiter are in place.
        SDL_PauseAudioDevice(output, 0);
        return true;
    }
    if (output) SDL_CloseAudioDevice(output);
    if (core.context) alcDestroyContext(core.context);
    if (core.alDevice) alcCloseDevice(core.alDevice);
    core.context = nullptr;
    core.alDevice = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

std::string OpenDefault(AudioCore& core, const std::string& name) {
    if (OpenMixedOutput(core, name)) return {};
    // OpenAL's own output: its limiter keeps the sum from clipping, though without our headroom.
    core.alDevice = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!core.alDevice) return name.empty() ? "no default output" : "no output named '" + name + "'";
#ifdef ALC_OUTPUT_LIMITER_SOFT
    const ALCint attrs[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#else
    const ALCint attrs[] = {0};
#endif
    core.context = alcCreateContext(core.alDevice, attrs);
    if (!core.context) return "cannot create a context on the output";
    core.device = AudioDevice::Default;
    return {};
}

// Returns an empty string on success, else the reason. On failure it may leave the device open in
// core; both callers close what is left.
std::string OpenLoopback(AudioCore& core, int rate) {
    if (rate < 8000 || rate > 192000) return "loopback rate out of range: " + std::to_string(rate);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return "ALC_SOFT_loopback is missing";
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    core.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !core.renderSamples) return "loopback functions are missing";
    core.alDevice = open(nullptr);
    if (!core.alDevice) return "cannot open a loopback device";
    if (!supported(core.alDevice, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return "loopback cannot render stereo float at " + std::to_string(rate) + " Hz";
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    core.context = alcCreateContext(core.alDevice, attrs);
    if (!core.context) return "cannot create a loopback context";
    core.device = AudioDevice::Loopback;
    core.sampleRate = rate;
    core.limiter = MasterLimiter(rate);
    return {};
}

}  // namespace

// Engine ----------------------------------------------------------------------------------------

AudioEngine::AudioEngine(const AudioEngineSettings& settings) : m_Core(std::make_shared<AudioCore>()) {
    AudioCore& core = *m_Core;
    // Sized once and not resized afterwards, so references to slots stay valid. The lower bound of
    // 1 is what AcquireOneShot needs.
    core.oneShots.resize(static_cast<std::size_t>(std::clamp(settings.maxOneShots, 1, 256)));
    std::string failure;
    if (settings.device == AudioDevice::Default) failure = OpenDefault(core, settings.deviceName);
    if (settings.device == AudioDevice::Loopback) failure = OpenLoopback(core, settings.loopbackSampleRate);
    if (!failure.empty()) {
        // The context has not been made current yet, so it can be destroyed without touching
        // s_Current. Clearing the pointers then makes Simulated() true, and the engine carries on
        // with timers.
        if (core.context) alcDestroyContext(core.context);
        if (core.alDevice) alcCloseDevice(core.alDevice);
        core.context = nullptr;
        core.alDevice = nullptr;
        core.device = AudioDevice::Null;
        core.sampleRate = 0;
        Log::Info("audio: " + failure + "; running silent");
        return;
    }
    if (core.context) ConfigureContext(core);
}

AudioEngine::~AudioEngine() {
    // Voices may outlive the engine (they share its device); they must not keep sounding.
    m_Core->MakeCurrent();
    for (AudioVoice* voice : m_Core->voices) voice->Stop();
}

AudioDevice AudioEngine::Device() const { return m_Core->device; }
int AudioEngine::SampleRate() const { return m_Core->sampleRate; }
int AudioEngine::VoiceCount() const { return static_cast<int>(m_Core->voices.size()); }

std::unique_ptr<AudioVoice> AudioEngine::CreateVoice() {
    auto voice = std::unique_ptr<AudioVoice>(new AudioVoice(m_Core));
    return voice;
}

// A pose with any non-finite part is ignored whole, keeping the last good one.
void AudioEngine::SetListener(const Vec3& position, const Quat& rotation) {
    if (!Finite(position) || !std::isfinite(rotation.w) || !std::isfinite(rotation.x) ||
        !std::isfinite(rotation.y) || !std::isfinite(rotation.z))
        return;
    if (position == m_Core->listenerPos && rotation == m_Core->listenerRot) return;
    m_Core->listenerPos = position;
    const float len = glm::length(rotation);
    // Stored at unit length because Place inverts it to turn world offsets into listener space; a
    // near-zero rotation becomes identity.
    m_Core->listenerRot = len > 1e-6f ? rotation / len : Quat(1, 0, 0, 0);
    ++m_Core->listenerVersion;
}

Vec3 AudioEngine::ListenerPosition() const { return m_Core->listenerPos; }
Quat AudioEngine::ListenerRotation() const { return m_Core->listenerRot; }

void AudioEngine::Update(float seconds) {
    AudioCore& core = *m_Core;
    // Negative, NaN or infinite steps count as zero, so simulated clocks never run backwards or
    // break.
    const double dt = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (core.Simulated()) {
        for (AudioVoice* v : core.voices) {
            if (!v->m_SimPlaying || !v->m_Clip) continue;
            v->m_SimTime += dt * v->m_Pitch;
            const double length = v->m_Clip->Length();
            if (v->m_SimTime >= length) {
                if (v->m_Loop) {
                    // Keeps the overshoot so the loop stays in step: in a 2 s clip, 1.9 s plus 0.3
                    // s continues at 0.2 s.
                    v->m_SimTime = std::fmod(v->m_SimTime, length);
                } else {
                    v->m_SimPlaying = false;
                    v->m_SimTime = 0;
                }
            }
        }
        for (detail::OneShot& shot : core.oneShots) {
            if (!shot.active) continue;
            shot.simTime += dt * shot.owner->m_Pitch;
            if (shot.simTime >= shot.clip->Length()) core.ReleaseOneShot(shot);
        }
        return;
    }
    core.MakeCurrent();
    // Holds back source changes until processUpdates, so the mixer takes up a moved listener for
    // the voices together.
    if (core.deferUpdates) core.deferUpdates();
    for (AudioVoice* v : core.voices)
        if (v->m_Dirty || v->m_ListenerSeen != core.listenerVersion) v->Send();
    for (detail::OneShot& shot : core.oneShots) {
        if (!shot.active) continue;
        if (!shot.source) {  // simulated for want of device sources
            shot.simTime += dt * shot.owner->m_Pitch;
            if (shot.simTime >= shot.clip->Length()) core.ReleaseOneShot(shot);
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) core.ReleaseOneShot(shot);
    }
    if (core.processUpdates) core.processUpdates();
}

bool AudioEngine::Render(std::span<float> out) {
    AudioCore& core = *m_Core;
    if (core.device != AudioDevice::Loopback) return false;
    // A trailing odd sample is left untouched: 7 floats make 3 frames, and 6 values are written.
    const std::size_t frames = out.size() / 2;
    if (frames == 0) return true;
    core.renderSamples(core.alDevice, out.data(), static_cast<ALCsizei>(frames));
    core.limiter.Process(out.subspan(0, frames * 2));
    return true;
}

int AudioEngine::PlayingOneShots() const {
    int n = 0;
    for (const detail::OneShot& shot : m_Core->oneShots) n += shot.active ? 1 : 0;
    return n;
}

// Voice -----------------------------------------------------------------------------------------

AudioVoice::AudioVoice(std::shared_ptr<AudioCore> core) : m_Core(std::move(core)) {
    // The voice remembers its place in the list so the destructor can remove it without searching.
    m_Index = m_Core->voices.size();
    m_Core->voices.push_back(this);
    if (!m_Core->Simulated()) {
        m_Core->MakeCurrent();
        m_Source = m_Core->NewSource();
    }
}

AudioVoice::~AudioVoice() {
    AudioCore& core = *m_Core;
    core.StopOneShotsOf(this);
    if (m_Source) {
        core.MakeCurrent();
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
    }
    // Removes by moving the last voice into the gap: deleting a from [a, b, c] leaves [c, b], with
    // c's index now 0. Also correct when this voice is itself the last.
    AudioVoice* last = core.voices.back();
    core.voices[m_Index] = last;
    last->m_Index = m_Index;
    core.voices.pop_back();
    // Dropped before the purge, so that if this was the last holder the clip's buffer is freed
    // now.
    m_Clip.reset();
    if (!core.Simulated()) core.PurgeBuffers();
}

void AudioVoice::SetClip(AudioClipPtr clip) {
    if (clip == m_Clip) return;
    m_SimPlaying = false;
    m_SimTime = 0;
    m_PendingTime = 0;
    if (m_Source) {
        m_Core->MakeCurrent();
        alSourceStop(m_Source);
        // The old clip is still held in m_Clip here, so the purge inside BufferFor cannot touch
        // its attached buffer. m_Clip is replaced only after the source has let go of it.
        alSourcei(m_Source, AL_BUFFER, clip ? static_cast<ALint>(m_Core->BufferFor(clip)) : 0);
    }
    m_Clip = std::move(clip);
}

void AudioVoice::SetVolume(float volume) {
    m_Volume = Clamped(volume, 0, 1);
    m_Dirty = true;
    if (m_Source) Send();
}

// Reaches the voice's running one-shots too. On the null device nothing needs sending, as Update
// reads m_Pitch when it advances time.
void AudioVoice::SetPitch(float pitch) {
    m_Pitch = Clamped(pitch, 0, 10);
    if (m_Core->Simulated()) return;
    m_Core->MakeCurrent();
    if (m_Source) alSourcef(m_Source, AL_PITCH, m_Pitch);
    for (detail::OneShot& shot : m_Core->oneShots)
        if (shot.active && shot.owner == this && shot.source) alSourcef(shot.source, AL_PITCH, m_Pitch);
}

void AudioVoice::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Source) {
        m_Core->MakeCurrent();
        alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

// Seeking past the end lands on the last frame. When not playing, the time is only stored for the
// next Play; a seek made with no clip set is unbounded, but SetClip clears it before a clip can
// use it.
void AudioVoice::SetTime(float seconds) {
    float t = Clamped(seconds, 0, std::numeric_limits<float>::max());
    if (m_Clip) t = std::min(t, LastOffset(*m_Clip));
    if (!IsPlaying()) {
        m_PendingTime = t;
        return;
    }
    if (m_Source) {
        m_Core->MakeCurrent();
        alSourcef(m_Source, AL_SEC_OFFSET, t);
    } else {
        m_SimTime = t;
    }
}

// After a clip ends by itself this returns 0, because Play cleared the pending time when it
// started.
float AudioVoice::Time() const {
    if (!IsPlaying()) return m_PendingTime;
    if (!m_Source) return static_cast<float>(m_SimTime);
    m_Core->MakeCurrent();
    ALfloat offset = 0;
    alGetSourcef(m_Source, AL_SEC_OFFSET, &offset);
    return offset;
}

void AudioVoice::Play() {
    if (!m_Clip) return;
    // A playing voice restarts where it is, so a seek followed by Play plays from the seek.
    const float start = IsPlaying() ? Time() : m_PendingTime;
    m_PendingTime = 0;
    if (!m_Source) {
        m_SimPlaying = true;
        m_SimTime = start;
        return;
    }
    m_Core->MakeCurrent();
    // From the initial state the offset set before playing is where playback begins.
    alSourceRewind(m_Source);
    alSourcef(m_Source, AL_SEC_OFFSET, start);
    // Sends gain and direction before the sound starts, so a position set since the last Update is
    // heard from the first sample.
    Send();
    alSourcePlay(m_Source);
}

void AudioVoice::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) return;
    AudioCore& core = *m_Core;
    // AcquireOneShot may stop a source to free a slot, so the context has to be current before it
    // is called.
    core.MakeCurrent();
    detail::OneShot& shot = core.AcquireOneShot();
    shot.owner = this;
    shot.clip = std::move(clip);
    shot.scale = Clamped(volumeScale, 0, 1);
    shot.seq = ++core.oneShotSeq;
    shot.simTime = 0;
    shot.active = true;
    if (core.Simulated()) return;
    // Sources are created on a slot's first use. Without one the slot stays active and silent, and
    // Update times it out by the clip's length.
    if (!shot.source) shot.source = core.NewSource();
    if (!shot.source) return;
    alSourcei(shot.source, AL_BUFFER, static_cast<ALint>(core.BufferFor(shot.clip)));
    alSourcei(shot.source, AL_LOOPING, AL_FALSE);
    alSourcef(shot.source, AL_PITCH, m_Pitch);
    const Placement p = Place(m_Spatial, m_Position, core.listenerPos, core.listenerRot);
    // The factors multiply: volume 0.5, scale 0.8 and attenuation 0.5 give a gain of 0.2. The
    // scale is kept in the slot so Send can repeat this when the voice or listener moves.
    alSourcef(shot.source, AL_GAIN, m_Volume * shot.scale * p.attenuation);
    alSource3f(shot.source, AL_POSITION, p.alDirection.x, p.alDirection.y, p.alDirection.z);
    alSourcePlay(shot.source);
}

// Silences the voice's one-shots as well and forgets any pending seek, so the next Play starts
// from the beginning.
void AudioVoice::Stop() {
    m_SimPlaying = false;
    m_SimTime = 0;
    m_PendingTime = 0;
    if (m_Source) {
        m_Core->MakeCurrent();
        alSourceStop(m_Source);
    }
    m_Core->StopOneShotsOf(this);
}

bool AudioVoice::IsPlaying() const {
    if (!m_Source) return m_SimPlaying;
    m_Core->MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int AudioVoice::PlayingOneShots() const {
    int n = 0;
    for (const detail::OneShot& shot : m_Core->oneShots) n += (shot.active && shot.owner == this) ? 1 : 0;
    return n;
}

// Only marks the voice; the next Update sends it, so several moves in one frame cost a single
// send.
void AudioVoice::SetPosition(const Vec3& position) {
    if (!Finite(position) || position == m_Position) return;
    m_Position = position;
    m_Dirty = true;
}

void AudioVoice::SetSpatial(const AudioSpatial& spatial) {
    m_Spatial.spatialBlend = Clamped(spatial.spatialBlend, 0, 1);
    m_Spatial.minDistance = Clamped(spatial.minDistance, 0.01f, 1e9f);
    // Uses the minimum already clamped above, so max cannot fall below min whatever the caller
    // passes.
    m_Spatial.maxDistance = Clamped(spatial.maxDistance, m_Spatial.minDistance, 1e9f);
    m_Spatial.rolloff = spatial.rolloff;
    m_Dirty = true;
    if (m_Source) Send();
}

float AudioVoice::EffectiveGain() const {
    return m_Volume * Place(m_Spatial, m_Position, m_Core->listenerPos, m_Core->listenerRot).attenuation;
}

// Places the voice once and applies the result to its source and its active one-shots. The dirty
// flag and listener version are settled first, so Update skips this voice until something changes
// again.
void AudioVoice::Send() {
    AudioCore& core = *m_Core;
    m_Dirty = false;
    m_ListenerSeen = core.listenerVersion;
    if (core.Simulated()) return;
    core.MakeCurrent();
    const Placement p = Place(m_Spatial, m_Position, core.listenerPos, core.listenerRot);
    if (m_Source) {
        alSourcef(m_Source, AL_GAIN, m_Volume * p.attenuation);
        alSource3f(m_Source, AL_POSITION, p.alDirection.x, p.alDirection.y, p.alDirection.z);
    }
    for (detail::OneShot& shot : core.oneShots) {
        if (!shot.active || shot.owner != this || !shot.source) continue;
        alSourcef(shot.source, AL_GAIN, m_Volume * shot.scale * p.attenuation);
        alSource3f(shot.source, AL_POSITION, p.alDirection.x, p.alDirection.y, p.alDirection.z);
    }
}

}  // namespace tf
