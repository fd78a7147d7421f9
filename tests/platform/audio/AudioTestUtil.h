#pragma once
// Signals for audio tests: simple clips, rendering through the loopback device, measurements.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"

namespace tf::audiotest {

inline constexpr int kRate = 48000;
inline constexpr double kTwoPi = 6.283185307179586;

inline AudioClipPtr Sine(float hz, float seconds, float amplitude = 0.5f, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * i / rate));
    return AudioClip::FromFloat("sine" + std::to_string(static_cast<int>(hz)), 1, rate, std::move(s));
}

/// Each sample holds its own time: 0.1 * t seconds, so a rendered block tells where playback is.
inline AudioClipPtr Ramp(float seconds, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * static_cast<float>(i) / rate;
    return AudioClip::FromFloat("ramp", 1, rate, std::move(s));
}

/// Renders `seconds` through a loopback engine (then runs its frame update); interleaved stereo.
inline std::vector<float> Render(AudioEngine& engine, double seconds) {
    std::vector<float> out(2 * static_cast<size_t>(std::lround(seconds * engine.SampleRate())));
    engine.Render(out);
    engine.Update(static_cast<float>(seconds));
    return out;
}

/// One channel (0 left, 1 right) of interleaved stereo, from frame `skip` on.
inline std::vector<float> Channel(std::span<const float> stereo, int channel, size_t skip = 0) {
    std::vector<float> out;
    for (size_t i = 2 * skip + static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

inline double Rms(std::span<const float> s) {
    if (s.empty()) return 0;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return std::sqrt(sum / s.size());
}

inline double Peak(std::span<const float> s) {
    double p = 0;
    for (float v : s) p = std::max(p, double(std::fabs(v)));
    return p;
}

/// Amplitude of the `hz` component (Goertzel), comparable between signals of equal length.
inline double ToneLevel(std::span<const float> s, double hz, int rate = kRate) {
    const double w = kTwoPi * hz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : s) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / s.size();
}

/// Frequency from rising zero crossings.
inline double Frequency(std::span<const float> s, int rate = kRate) {
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++count;
        }
    if (count < 2) return 0;
    return double(count - 1) * rate / (last - first);
}

// Start time of a playing Ramp clip at the first frame of `stereo` (at least 0.1 s of it), from a
// line fitted after the device's gain fade-in; the fit cancels the pan gain too.
inline double RampStart(std::span<const float> stereo) {
    const std::vector<float> left = Channel(stereo, 0);
    const size_t from = kRate / 16, to = left.size();
    double sn = 0, sy = 0, snn = 0, sny = 0;
    for (size_t n = from; n < to; ++n) {
        sn += n, sy += left[n], snn += double(n) * n, sny += n * double(left[n]);
    }
    const double count = double(to - from);
    const double b = (count * sny - sn * sy) / (count * snn - sn * sn);
    const double a = (sy - b * sn) / count;
    return a / (b * kRate);
}

}  // namespace tf::audiotest
