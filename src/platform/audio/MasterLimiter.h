#pragma once
// The master bus's limiter: the last stage of the mix, so however many sounds pile up the output
// keeps its headroom below full scale. The sounds' own volumes are left alone; only the sum is
// turned down, and only while it would pass the ceiling.
//
// A stereo-linked peak limiter: the gain drops at once to what the loudest sample of a frame
// needs (nothing passes the ceiling) and recovers smoothly over `releaseSeconds`.

#include <span>

namespace tf {

class MasterLimiter {
public:
    /// 0.891 is -1 dB of full scale.
    static constexpr float DefaultCeiling = 0.891f;
    static constexpr float DefaultReleaseSeconds = 0.25f;

    explicit MasterLimiter(int sampleRate = 48000, float ceiling = DefaultCeiling,
                           float releaseSeconds = DefaultReleaseSeconds);

    /// Limits interleaved stereo frames in place.
    void Process(std::span<float> stereo);
    /// The gain applied to the last frame (1: untouched).
    float Gain() const { return m_Gain; }
    float Ceiling() const { return m_Ceiling; }

private:
    float m_Ceiling;
    float m_Release;  // share of the way back to 1 per frame
    float m_Gain = 1;
};

}  // namespace tf
