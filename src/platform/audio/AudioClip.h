#pragma once
// Decoded PCM audio: mono or stereo, 16-bit integer or float samples, interleaved.
//
// Clips are immutable once made and shared by std::shared_ptr<const AudioClip>; the audio engine
// uploads each clip to the device once and keeps it there while any holder is alive.

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tf {

enum class SampleFormat { Int16, Float32 };

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
    struct Key {};

public:
    /// Interleaved samples (frame by frame, channel by channel). Throws std::invalid_argument for
    /// a channel count other than 1 or 2, a rate outside 1000..384000 Hz, no samples, or a sample
    /// count that is not a whole number of frames.
    static AudioClipPtr FromInt16(std::string name, int channels, int sampleRate,
                                  std::vector<std::int16_t> samples);
    /// As FromInt16; non-finite samples are stored as 0 so they cannot poison the mix.
    static AudioClipPtr FromFloat(std::string name, int channels, int sampleRate, std::vector<float> samples);

    /// A clip whose samples are made by `make` on first use (any accessor but Name()), once, from
    /// whichever thread asks first. Scenes can then name clips without paying for them at load.
    static AudioClipPtr Deferred(std::string name, std::function<AudioClipPtr()> make);

    AudioClip(Key, std::string name, int channels, int sampleRate, SampleFormat format);

    const std::string& Name() const { return m_Name; }
    int Channels() const { return Real().m_Channels; }
    int SampleRate() const { return Real().m_SampleRate; }
    SampleFormat Format() const { return Real().m_Format; }
    std::size_t Frames() const { return Real().m_Frames; }
    /// Seconds: Frames() / SampleRate().
    float Length() const {
        const AudioClip& r = Real();
        return static_cast<float>(static_cast<double>(r.m_Frames) / r.m_SampleRate);
    }
    /// Whether the samples exist yet (always, for clips that were not deferred).
    bool IsMade() const;

    /// The samples; empty unless Format() matches.
    std::span<const std::int16_t> Int16Data() const { return Real().m_Int16; }
    std::span<const float> FloatData() const { return Real().m_Float; }
    /// One sample scaled to -1..1; `frame` < Frames(), `channel` < Channels().
    float Sample(std::size_t frame, int channel) const;
    std::size_t ByteSize() const;

private:
    const AudioClip& Real() const;
    static void Validate(const std::string& name, int channels, int sampleRate, std::size_t samples);

    std::string m_Name;
    int m_Channels;
    int m_SampleRate;
    SampleFormat m_Format;
    std::size_t m_Frames = 0;
    std::vector<std::int16_t> m_Int16;
    std::vector<float> m_Float;

    // Deferred clips: the maker, and the clip it made.
    struct Deferral {
        std::function<AudioClipPtr()> make;
        std::once_flag once;
        AudioClipPtr made;
        std::atomic<bool> ready{false};
    };
    std::unique_ptr<Deferral> m_Deferral;
};

}  // namespace tf
