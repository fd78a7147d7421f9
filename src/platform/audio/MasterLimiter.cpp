/*
 * Scales each stereo frame by one gain carried in m_Gain between calls, so a recovery continues
 * across blocks.
 */
#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace tf {

// At the defaults the release spans 0.25 * 48000 = 12000 frames, in which quiet input closes about
// 63% of the gap to 1.
MasterLimiter::MasterLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : m_Ceiling(std::clamp(ceiling, 0.01f, 1.0f)),
      m_Release(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * static_cast<float>(std::max(sampleRate, 1))))) {}

void MasterLimiter::Process(std::span<float> stereo) {
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        float& left = stereo[i];
        float& right = stereo[i + 1];
        // A NaN from a broken source would poison the gain for good: it is silence instead.
        if (!std::isfinite(left)) left = 0;
        if (!std::isfinite(right)) right = 0;
        const float peak = std::max(std::abs(left), std::abs(right));
        const float needed = peak > m_Ceiling ? m_Ceiling / peak : 1.0f;
        // Recovery moves only part of the way toward needed, so the gain never exceeds it.
        m_Gain = needed < m_Gain ? needed : m_Gain + (needed - m_Gain) * m_Release;
        left *= m_Gain;
        right *= m_Gain;
    }
}

}  // namespace tf
