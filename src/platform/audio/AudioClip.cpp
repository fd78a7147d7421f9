/*
 * Makes immutable PCM clips from sample vectors, or from a callback that runs at first use, and
 * reads samples back from them. The factories check their input, fill the clip while it is still
 * mutable and hand it out as a pointer to const. Readers go through Real(), which gives the clip
 * itself or, for a deferred one, the clip its callback made.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace tf {

AudioClip::AudioClip(Key, std::string name, int channels, int sampleRate, SampleFormat format)
    : m_Name(std::move(name)), m_Channels(channels), m_SampleRate(sampleRate), m_Format(format) {}

void AudioClip::Validate(const std::string& name, int channels, int sampleRate, std::size_t samples) {
    const std::string where = "audio clip '" + name + "': ";
    if (channels != 1 && channels != 2)
        throw std::invalid_argument(where + "channels must be 1 or 2, got " + std::to_string(channels));
    if (sampleRate < 1000 || sampleRate > 384000)
        throw std::invalid_argument(where + "sample rate out of range: " + std::to_string(sampleRate));
    if (samples == 0) throw std::invalid_argument(where + "no samples");
    // The channel count has passed its check by now, so this never divides by zero. Five samples
    // in stereo, 2.5 frames, are refused.
    if (samples % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument(where + "sample count is not a whole number of frames");
}

AudioClipPtr AudioClip::FromInt16(std::string name, int channels, int sampleRate,
                                  std::vector<std::int16_t> samples) {
    Validate(name, channels, sampleRate, samples.size());
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), channels, sampleRate, SampleFormat::Int16);
    // Counted before the move below empties `samples`.
    clip->m_Frames = samples.size() / static_cast<std::size_t>(channels);
    clip->m_Int16 = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::FromFloat(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    Validate(name, channels, sampleRate, samples.size());
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), channels, sampleRate, SampleFormat::Float32);
    clip->m_Frames = samples.size() / static_cast<std::size_t>(channels);
    clip->m_Float = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::Deferred(std::string name, std::function<AudioClipPtr()> make) {
    // A deferred clip's own channel count, rate and format are never read: accessors take them
    // from Real().
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), 1, 44100, SampleFormat::Int16);
    clip->m_Deferral = std::make_unique<Deferral>();
    clip->m_Deferral->make = std::move(make);
    return clip;
}

// Threads that arrive while the maker runs wait for it. If it throws or returns null, the flag
// stays unset and the next caller runs it again. The made clip may be deferred too, hence the
// recursion.
const AudioClip& AudioClip::Real() const {
    if (!m_Deferral) return *this;
    std::call_once(m_Deferral->once, [this] {
        m_Deferral->made = m_Deferral->make();
        if (!m_Deferral->made) throw std::logic_error("audio clip '" + m_Name + "': its maker made nothing");
        // Set last, with release, so a thread that sees true in IsMade() also sees `made`.
        m_Deferral->ready.store(true, std::memory_order_release);
    });
    return m_Deferral->made->Real();
}

bool AudioClip::IsMade() const { return !m_Deferral || m_Deferral->ready.load(std::memory_order_acquire); }

float AudioClip::Sample(std::size_t frame, int channel) const {
    const AudioClip& r = Real();
    const std::size_t i = frame * static_cast<std::size_t>(r.m_Channels) + static_cast<std::size_t>(channel);
    // -32768 becomes -1 and 32767 just under 1.
    if (r.m_Format == SampleFormat::Int16) return static_cast<float>(r.m_Int16[i]) / 32768.0f;
    return r.m_Float[i];
}

std::size_t AudioClip::ByteSize() const {
    const AudioClip& r = Real();
    return r.m_Format == SampleFormat::Int16 ? r.m_Int16.size() * sizeof(std::int16_t) : r.m_Float.size() * sizeof(float);
}

}  // namespace tf
