// The master bus's limiter: quiet mixes pass untouched, loud ones stay under the ceiling on every
// device that mixes, and the gain comes back once the loud part is over.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/prefs/TempDir.h"

namespace tf {
namespace {

using namespace audiotest;

// Interleaved stereo with the same sine in both channels, so 0.5 s gives 24000 frames in 48000
// floats. The samples go straight to the limiter, and amplitudes above 1 are meant to reach it
// uncut.
std::vector<float> Tone(double seconds, float amplitude, double hz = 440) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        out[2 * i] = out[2 * i + 1] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(i) / kRate));
    return out;
}

// The limiter keeps its gain from one Process call to the next. The cases therefore each build
// their own, while the burst and recovery part below relies on sharing one.
TEST(MasterLimiter, QuietPassesLoudIsHeldUnderTheCeilingAndTheGainRecovers) {
    const float ceiling = MasterLimiter::DefaultCeiling;
    struct Case {
        const char* name;
        float amplitude;
        double peakAtMost, peakAtLeast;
    } cases[] = {
        {"a quiet mix is untouched", 0.5f, 0.5, 0.4999},
        {"just under the ceiling is untouched", 0.88f, 0.88, 0.8799},
        {"twice full scale is held at the ceiling", 2.0f, ceiling, ceiling * 0.98},
        {"ten times full scale too", 10.0f, ceiling, ceiling * 0.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterLimiter limiter(kRate);
        std::vector<float> mix = Tone(0.5, c.amplitude);
        limiter.Process(mix);
        EXPECT_LE(Peak(mix), c.peakAtMost + 1e-6);
        // The upper bound above covers the whole buffer, so not even the first loud samples may
        // overshoot. This lower bound skips 4800 frames, 0.1 s, to leave the gain time to settle.
        EXPECT_GE(Peak(Channel(mix, 0, kRate / 10)), c.peakAtLeast);
    }

    // A loud burst, then a quiet tone: a second later the quiet tone is back at its own level.
    MasterLimiter limiter(kRate);
    std::vector<float> burst = Tone(0.2, 3.0f), after = Tone(1.5, 0.3f);
    limiter.Process(burst);
    // Holding 3.0 under a ceiling of at most 1.0 takes a gain of 0.333 or less, so 0.35 leaves
    // only a little room.
    EXPECT_LT(limiter.Gain(), 0.35f);
    limiter.Process(after);
    EXPECT_NEAR(limiter.Gain(), 1.0f, 0.01f);
    // Skipping 48000 frames measures only the last half second of the 1.5 s tone, after a full
    // second of recovery.
    EXPECT_NEAR(Peak(Channel(after, 0, kRate)), 0.3, 0.01);

    // A broken sample is silence, not a gain that stays broken.
    std::vector<float> broken = {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.2f, 0.2f};
    limiter.Process(broken);
    EXPECT_EQ(broken[0], 0.0f);
    EXPECT_NEAR(broken[2], 0.2f, 1e-3f);
}

TEST(MasterLimiter, TheLoopbackMixOfLoudVoicesKeepsItsHeadroom) {
    AudioEngineSettings s;
    s.device = AudioDevice::Loopback;
    s.loopbackSampleRate = kRate;
    AudioEngine engine(s);
    ASSERT_EQ(engine.Device(), AudioDevice::Loopback);
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (float hz : {220.0f, 330.0f, 440.0f}) {
        voices.push_back(engine.CreateVoice());
        voices.back()->SetClip(Sine(hz, 1.0f, 0.9f));
        voices.back()->Play();
    }
    // Half a second is shorter than the 1 s clips, so all three voices sound throughout the block.
    const std::vector<float> mix = Render(engine, 0.5);
    EXPECT_LE(Peak(mix), MasterLimiter::DefaultCeiling + 1e-6) << "three voices at 0.9 add up to 2.7";
    // Without a lower bound, a mix that was silenced or turned far down would pass as well.
    EXPECT_GT(Peak(mix), 0.8);
    EXPECT_GT(ToneLevel(Channel(mix, 0), 330), 0.1) << "the voices are still heard";
}

// The window's output, through SDL's disk driver in place of a sound card.
TEST(MasterLimiter, TheDefaultOutputIsLimitedToo) {
    tftest::TempDir dir;
    const auto file = dir.Path() / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The inner scope destroys the voices and then the engine before the file is read. `dir`
        // is declared outside it, so the folder outlives both.
        AudioEngine engine;
        // SDL needs the variables only while the engine opens its output. Clearing them before the
        // skip below keeps them from reaching later tests in this process, whichever way this one
        // ends.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        if (engine.Device() != AudioDevice::Default) GTEST_SKIP() << "no SDL disk output here";
        std::vector<std::unique_ptr<AudioVoice>> voices;
        for (float hz : {220.0f, 330.0f, 440.0f}) {
            voices.push_back(engine.CreateVoice());
            voices.back()->SetClip(Sine(hz, 2.0f, 0.9f));
            voices.back()->Play();
        }
        engine.Update(0.01f);
        // The output runs in real time, so the test has to wait for samples; the 2 s clips outlast
        // the wait. At 48 kHz stereo, 400 ms would be 38400 floats, well above the 4096 asked for
        // below.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    std::vector<float> samples;
    {
        std::ifstream raw(file, std::ios::binary);
        // The file has no header and is read as raw 32-bit floats in the host's byte order. An
        // incomplete value at the end fails the read and is dropped.
        float v;
        while (raw.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    }
    ASSERT_GT(samples.size(), 4096u) << "the output wrote nothing";
    EXPECT_LE(Peak(samples), MasterLimiter::DefaultCeiling + 1e-6);
    EXPECT_GT(Peak(samples), 0.8);
}

}  // namespace
}  // namespace tf
