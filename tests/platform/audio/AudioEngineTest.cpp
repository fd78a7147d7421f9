/*
 * Exercises the audio engine mostly on its loopback device: a test sets up a voice, renders a
 * stretch of output and measures tones, levels or positions in it. Playback time there follows the
 * amount rendered, while on the null device it follows Update, so these results do not depend on
 * the wall clock. One parameterised fixture runs the same playback rules on both devices. Many
 * checks skip the start of a rendered stretch, because the engine fades gains in and out. The
 * remaining tests cover device fallback, clamped values, object lifetime and clip construction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioTestUtil.h"

namespace tf {
namespace {

using namespace audiotest;

// Fixes the sample rate at kRate so that tests can turn times into frame numbers. The device is
// checked because a fallback to the null device would render nothing and make the silence tests
// meaningless.
std::unique_ptr<AudioEngine> Loopback(int maxOneShots = 32) {
    AudioEngineSettings s;
    s.device = AudioDevice::Loopback;
    s.loopbackSampleRate = kRate;
    s.maxOneShots = maxOneShots;
    auto engine = std::make_unique<AudioEngine>(s);
    EXPECT_EQ(engine->Device(), AudioDevice::Loopback);
    return engine;
}


TEST(AudioEngine, PlayingClipIsHeardAndStopSilencesAtOnce) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Sine(440, 1.0f));
    voice->SetLoop(true);
    // Setting a clip and the loop flag must not start playback by itself.
    EXPECT_LT(Rms(Render(*engine, 0.05)), 1e-6) << "silent before Play";

    voice->Play();
    const auto playing = Render(*engine, 0.1);
    EXPECT_GT(Rms(Channel(playing, 0)), 0.1);
    EXPECT_GT(ToneLevel(Channel(playing, 0), 440), 0.2);

    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    const auto stopped = Render(*engine, 0.05);
    // The device may ramp the last few samples down to avoid a click; nothing after that.
    EXPECT_LT(Peak(Channel(stopped, 0, 256)), 1e-6);
    EXPECT_LT(Peak(Channel(stopped, 1, 256)), 1e-6);
}

TEST(AudioEngine, DestroyedVoiceStopsAtOnceWithItsOneShots) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Sine(440, 1.0f));
    voice->SetLoop(true);
    voice->Play();
    voice->PlayOneShot(Sine(1000, 1.0f));
    EXPECT_GT(Rms(Render(*engine, 0.05)), 0.1);

    voice.reset();
    // The counts are read before anything more is rendered, so destroying the voice has to remove
    // it and its one-shot at once.
    EXPECT_EQ(engine->VoiceCount(), 0);
    EXPECT_EQ(engine->PlayingOneShots(), 0);
    EXPECT_LT(Peak(Channel(Render(*engine, 0.05), 0, 256)), 1e-6);
}

TEST(AudioEngine, StartPositionSetWhileStoppedIsUsedByNextPlay) {
    struct Case {
        float set;
        double heard;
    };
    // The clip lasts 4 s: -2 is raised to 0 and 100 is lowered to the end.
    const Case cases[] = {{0.0f, 0.0}, {1.5f, 1.5}, {3.2f, 3.2}, {-2.0f, 0.0}, {100.0f, 4.0}};
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    // The ramp's samples encode their own position, so RampStart can tell from the output where
    // playback began.
    voice->SetClip(Ramp(4.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Stop also returns the position to 0, so it must come before SetTime, not after.
        voice->Stop();
        voice->SetTime(c.set);
        EXPECT_NEAR(voice->Time(), c.heard, 1e-3) << "kept while stopped";
        voice->Play();
        if (c.heard >= 3.99) {  // clamped to the last frame: plays out at once
            Render(*engine, 0.01);
            EXPECT_FALSE(voice->IsPlaying());
            continue;
        }
        EXPECT_NEAR(RampStart(Render(*engine, 0.1)), c.heard, 1e-3);
        // The position has moved on by the 0.1 s just rendered: a start at 1.5 now reads 1.6.
        EXPECT_NEAR(voice->Time(), c.heard + 0.1, 1e-3);
    }
}

TEST(AudioEngine, SeekWhilePlayingMovesPlaybackAndStopResetsPosition) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Ramp(4.0f));
    voice->Play();
    // Moves playback away from 0 first, so the seek is tested on a voice in mid-clip.
    Render(*engine, 0.2);
    voice->SetTime(2.5f);
    EXPECT_NEAR(RampStart(Render(*engine, 0.1)), 2.5, 1e-3);
    voice->Stop();
    EXPECT_EQ(voice->Time(), 0.0f);
    voice->Play();
    EXPECT_NEAR(RampStart(Render(*engine, 0.1)), 0.0, 1e-3);
}

TEST(AudioEngine, OneShotsMixOverThePlayingClipWithoutTouchingIt) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    const AudioClipPtr music = Sine(440, 1.0f, 0.3f);
    voice->SetClip(music);
    voice->SetLoop(true);
    voice->Play();
    voice->PlayOneShot(Sine(1000, 0.3f, 0.3f));
    voice->PlayOneShot(Sine(1700, 0.3f, 0.3f), 0.5f);
    EXPECT_EQ(voice->PlayingOneShots(), 2);

    // The first 256 frames are dropped so that a start-up ramp does not blur the tone levels.
    const auto both = Channel(Render(*engine, 0.1), 0, 256);
    const double base = ToneLevel(both, 440);
    EXPECT_GT(base, 0.1);
    // All three sines have amplitude 0.3, so ratios to the 440 Hz tone show the volume scale
    // directly: 1 for the first one-shot and 0.5 for the second.
    EXPECT_NEAR(ToneLevel(both, 1000) / base, 1.0, 0.05);
    EXPECT_NEAR(ToneLevel(both, 1700) / base, 0.5, 0.05) << "volume scale";
    EXPECT_EQ(voice->Clip(), music);
    EXPECT_TRUE(voice->IsPlaying());

    // With the 0.1 s before, 0.4 s have now been rendered, which is past the end of the 0.3 s
    // one-shots. This stretch still holds their tails, so the tones are measured in the next one.
    const auto after = Channel(Render(*engine, 0.3), 0);
    EXPECT_EQ(voice->PlayingOneShots(), 0) << "finished one-shots are freed by Update";
    const auto later = Channel(Render(*engine, 0.1), 0);
    EXPECT_LT(ToneLevel(later, 1000), 1e-3);
    EXPECT_NEAR(ToneLevel(later, 440), base, 0.02);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST(AudioEngine, OneShotPoolCutsTheOldestWhenFull) {
    // Room for two one-shots, so the third has to displace the 500 Hz one.
    auto engine = Loopback(2);
    auto voice = engine->CreateVoice();
    voice->PlayOneShot(Sine(500, 1.0f, 0.2f));
    voice->PlayOneShot(Sine(1000, 1.0f, 0.2f));
    voice->PlayOneShot(Sine(1500, 1.0f, 0.2f));
    EXPECT_EQ(engine->PlayingOneShots(), 2);
    // Skips the first 50 ms, where the displaced sound may still be fading.
    const auto out = Channel(Render(*engine, 0.1), 0, kRate / 20);
    EXPECT_LT(ToneLevel(out, 500), 1e-3);
    EXPECT_GT(ToneLevel(out, 1000), 0.05);
    EXPECT_GT(ToneLevel(out, 1500), 0.05);
    // Stop ends the voice's one-shots too, even though no clip was ever set.
    voice->Stop();
    EXPECT_EQ(engine->PlayingOneShots(), 0);
}

TEST(AudioEngine, VolumeAndPitchShapeTheOutput) {
    struct Case {
        float volume, pitch;
        double level, frequency;  // relative to volume 1, pitch 1
    };
    // Volume 1 and pitch 1 must stay first, because that case supplies the reference for all the
    // others.
    const Case cases[] = {
        {1, 1, 1, 1}, {0.5f, 1, 0.5, 1}, {0.25f, 1, 0.25, 1}, {1, 2, 1, 2}, {1, 0.5f, 1, 0.5}, {0.5f, 1.5f, 0.5, 1.5},
    };
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Sine(400, 2.0f));
    voice->SetLoop(true);
    double refLevel = 0, refFreq = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pitch " << c.pitch);
        voice->SetVolume(c.volume);
        voice->SetPitch(c.pitch);
        // Restarting makes each case measure the same part of the clip, free of the previous
        // settings.
        voice->Stop();
        voice->Play();
        const auto out = Channel(Render(*engine, 0.2), 0, kRate / 16);  // after the fade-in
        // Zero marks the reference as not yet taken. Comparing with a measured value rather than a
        // computed one leaves out the fixed gain of panning and output.
        if (refLevel == 0) refLevel = Rms(out), refFreq = Frequency(out);
        EXPECT_NEAR(Rms(out) / refLevel, c.level, 0.02);
        // Pitch scales the frequency: 1.5 turns the 400 Hz sine into 600 Hz.
        EXPECT_NEAR(Frequency(out) / refFreq, c.frequency, 0.01);
    }
    voice->SetVolume(0);
    // The voice is still playing, so this silence comes from the volume alone.
    EXPECT_LT(Rms(Channel(Render(*engine, 0.1), 0, kRate / 16)), 1e-6);
}

// A loop whose last sample runs into its first is inaudible at the wrap; a jump is a click.
TEST(AudioEngine, LoopWrapIsContinuousForPeriodicContent) {
    struct Case {
        const char* name;
        float hz;
        bool seamless;
    };
    // 1 s at 400 Hz is a whole number of periods; 400.25 Hz ends at a crest and jumps to 0.
    const Case cases[] = {{"whole periods", 400, true}, {"broken period", 400.25f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = Loopback();
        auto voice = engine->CreateVoice();
        voice->SetClip(Sine(c.hz, 1.0f));
        voice->SetLoop(true);
        // Starting at 0.9 s puts the wrap of the 1 s clip 0.1 s into the rendered stretch.
        // Dropping the first 0.05 s leaves it 0.05 s in, at frame kRate / 20, which is wrapFrame
        // below.
        voice->SetTime(0.9f);
        voice->Play();
        const auto out = Channel(Render(*engine, 0.2), 0, kRate / 20);  // after the fade-in
        double typical = 0, wrap = 0;
        const size_t wrapFrame = kRate / 20;
        for (size_t i = 1; i < out.size(); ++i) {
            const double step = std::fabs(out[i] - out[i - 1]);
            // Steps within 7 frames of the wrap count as wrap and all others as typical, so a
            // small shift caused by resampling is still caught.
            if (i + 8 > wrapFrame && i < wrapFrame + 8)
                wrap = std::max(wrap, step);
            else
                typical = std::max(typical, step);
        }
        EXPECT_TRUE(voice->IsPlaying());
        // Compares two truth values, so the broken period has to show a jump just as surely as the
        // whole periods must not. That proves the measurement can detect a click.
        EXPECT_EQ(wrap <= typical * 1.05, c.seamless) << "wrap step " << wrap << " typical " << typical;
    }
}

TEST(AudioEngine, DistanceBlendAndListenerShapeGainAndPanning) {
    struct Case {
        const char* name;
        AudioSpatial spatial;
        Vec3 position;
        float gain;
    };
    const AudioSpatial log3d{1, 1, 500, AudioRolloff::Logarithmic};
    // The range from 1 to 11 is 10 units long, so at distance 6 the gain is (11 - 6) / 10 = 0.5.
    const AudioSpatial lin3d{1, 1, 11, AudioRolloff::Linear};
    // The logarithmic gain is the minimum distance over the distance, 1 / 4 at 4, and it stops
    // falling at the maximum, 1 / 10 for a maximum of 10. A blend of 0.5 mixes it evenly with the
    // 2D gain: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    const Case cases[] = {
        {"2D ignores distance", {0, 1, 500, AudioRolloff::Logarithmic}, {0, 0, 100}, 1},
        {"inside min distance", log3d, {0, 0, 0.5f}, 1},
        {"logarithmic 1/d", log3d, {0, 0, 4}, 0.25f},
        {"logarithmic stops at max", {1, 1, 10, AudioRolloff::Logarithmic}, {0, 0, 1000}, 0.1f},
        {"linear half way", lin3d, {0, 0, 6}, 0.5f},
        {"linear silent at max", lin3d, {0, 0, 11}, 0},
        {"half blend", {0.5f, 1, 500, AudioRolloff::Logarithmic}, {0, 0, 4}, 0.625f},
    };
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Sine(500, 1.0f));
    voice->SetLoop(true);
    voice->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        voice->SetSpatial(c.spatial);
        voice->SetPosition(c.position);
        // Applies the new position and distance settings without moving time.
        engine->Update(0);
        EXPECT_NEAR(voice->EffectiveGain(), c.gain, 1e-4);
    }

    // What is heard: straight ahead the two ears match; far away is quieter; to the right, the
    // right ear leads, and turning the listener round swaps the ears.
    voice->SetSpatial(log3d);
    // Returns the levels of the left and the right ear for a sound at the given position.
    auto levels = [&](Vec3 position) {
        voice->SetPosition(position);
        engine->Update(0);
        Render(*engine, 0.06);  // let gain fades settle
        const auto out = Render(*engine, 0.1);
        return std::pair{Rms(Channel(out, 0)), Rms(Channel(out, 1))};
    };
    const auto [nearL, nearR] = levels({0, 0, 1});
    EXPECT_NEAR(nearL, nearR, 1e-3);
    const auto [farL, farR] = levels({0, 0, 4});
    EXPECT_NEAR(farL / nearL, 0.25, 0.01);
    const auto [rightL, rightR] = levels({1, 0, 0});
    EXPECT_GT(rightR, 2 * rightL);
    // Half a turn about the vertical axis puts the sound at +x on the listener's left.
    engine->SetListener({0, 0, 0}, Math::Euler(0, 180, 0));
    const auto [turnedL, turnedR] = levels({1, 0, 0});
    EXPECT_GT(turnedL, 2 * turnedR);
    engine->SetListener({1, 0, -3}, Quat(1, 0, 0, 0));
    // Called for its position change and update; the levels are not needed. Listener and voice are
    // 3 units apart, and the minimum distance of 1 gives 1 / 3.
    levels({1, 0, 0});
    EXPECT_NEAR(voice->EffectiveGain(), 1.0f / 3.0f, 1e-4) << "listener moves count too";
}

// The same playback semantics on the null device (time from Update) and the loopback device
// (time from rendering), so headless game logic sees what a player would.
class AudioPlayback : public testing::TestWithParam<AudioDevice> {
protected:
    void SetUp() override {
        AudioEngineSettings s;
        s.device = GetParam();
        s.loopbackSampleRate = kRate;
        engine = std::make_unique<AudioEngine>(s);
        // Stops here if the device fell back to another, as the test would otherwise run under the
        // wrong name.
        ASSERT_EQ(engine->Device(), GetParam());
        voice = engine->CreateVoice();
        voice->SetClip(Sine(300, 1.0f));
    }
    // Moves playback by the given time in the way the device calls for, so the tests need not know
    // which one they run on.
    void Advance(double seconds) {
        if (engine->Device() == AudioDevice::Loopback)
            Render(*engine, seconds);
        else
            engine->Update(static_cast<float>(seconds));
    }
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<AudioVoice> voice;
};

TEST_P(AudioPlayback, ClipPlaysOutOrLoops) {
    voice->Play();
    Advance(0.5);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.5, 0.01);
    // 1.1 s in all, past the end of the 1 s clip.
    Advance(0.6);
    EXPECT_FALSE(voice->IsPlaying()) << "a clip without loop ends";
    EXPECT_EQ(voice->Time(), 0.0f);

    voice->SetLoop(true);
    voice->Play();
    // One full pass of 1 s and 0.25 s of the next, hence the position checked below.
    Advance(1.25);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.25, 0.01);
}

TEST_P(AudioPlayback, PitchSetTimeAndClipChange) {
    voice->SetPitch(2);
    voice->SetTime(0.2f);
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    Advance(0.2);
    // Time counts seconds of the clip, not of listening: 0.2 + 0.2 * 2 = 0.6.
    EXPECT_NEAR(voice->Time(), 0.6, 0.01);
    Advance(0.25);
    EXPECT_FALSE(voice->IsPlaying()) << "double speed ends in half the time";

    // Playback is started first so that the clip change has something to stop.
    voice->Play();
    voice->SetClip(Sine(300, 2.0f));
    EXPECT_FALSE(voice->IsPlaying()) << "a new clip stops the voice";
    EXPECT_EQ(voice->Time(), 0.0f);
    // A null clip empties the voice, and the Play that follows has no effect.
    voice->SetClip(nullptr);
    voice->Play();
    EXPECT_FALSE(voice->IsPlaying()) << "nothing to play";
}

TEST_P(AudioPlayback, OneShotsEndOnTheirOwn) {
    voice->PlayOneShot(Sine(600, 0.2f));
    // Ignored: it neither fails nor takes a place, so the count stays at 1.
    voice->PlayOneShot(nullptr);
    EXPECT_EQ(voice->PlayingOneShots(), 1);
    // IsPlaying speaks of the voice's own clip; running one-shots do not count.
    EXPECT_FALSE(voice->IsPlaying());
    Advance(0.1);
    EXPECT_EQ(voice->PlayingOneShots(), 1);
    Advance(0.15);
    EXPECT_EQ(voice->PlayingOneShots(), 0);
}

// The device name becomes part of the test name, so ToString must yield only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Devices, AudioPlayback, testing::Values(AudioDevice::Null, AudioDevice::Loopback),
                         [](const auto& info) { return std::string(ToString(info.param)); });

TEST(AudioEngine, MissingOutputRunsSilentAndSaysSoOnce) {
    LogCapture log;
    AudioEngineSettings s;
    s.device = AudioDevice::Default;
    s.deviceName = "tidefang-no-such-output";
    AudioEngine engine(s);
    EXPECT_EQ(engine.Device(), AudioDevice::Null);
    EXPECT_EQ(log.Count("audio: "), 1);
    // Running without a sound device is a normal condition, so the one message must stay below
    // error level.
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    auto voice = engine.CreateVoice();
    voice->SetClip(Sine(300, 1.0f));
    voice->Play();
    engine.Update(0.3f);
    // Time goes on through Update, so game logic that waits for a clip still works without an
    // output.
    EXPECT_NEAR(voice->Time(), 0.3, 1e-4);
    std::vector<float> out(64);
    // Rendering by hand is refused on the null device, and the return value tells the caller.
    EXPECT_FALSE(engine.Render(out));
}

TEST(AudioEngine, DefaultOutputOpensOrFallsBack) {
    AudioEngine engine;
    // Either a real output or the null device is accepted, so the test passes on machines without
    // sound hardware.
    EXPECT_NE(engine.Device(), AudioDevice::Loopback);
    auto voice = engine.CreateVoice();
    voice->SetClip(Sine(300, 1.0f));
    voice->SetLoop(true);
    voice->Play();
    EXPECT_TRUE(voice->IsPlaying());
}

TEST(AudioEngine, BadValuesAreClampedNotPassedOn) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetVolume(std::nanf(""));
    // NaN would slip through ordinary comparisons, so it needs its own treatment and ends up as 0.
    EXPECT_EQ(voice->Volume(), 0.0f);
    voice->SetVolume(3);
    EXPECT_EQ(voice->Volume(), 1.0f);
    voice->SetPitch(-1);
    EXPECT_EQ(voice->Pitch(), 0.0f);
    voice->SetPosition({1, 2, 3});
    // One bad component rejects the whole vector; the earlier position stays rather than a mixture
    // of the two.
    voice->SetPosition({std::nanf(""), 0, 0});
    EXPECT_EQ(voice->Position(), Vec3(1, 2, 3));
    // The maximum of -5 must come out no lower than the corrected minimum, so that the falloff
    // range is never reversed.
    voice->SetSpatial({7, -1, -5, AudioRolloff::Linear});
    EXPECT_EQ(voice->Spatial().spatialBlend, 1.0f);
    EXPECT_GT(voice->Spatial().minDistance, 0.0f);
    EXPECT_GE(voice->Spatial().maxDistance, voice->Spatial().minDistance);
}

TEST(AudioEngine, VoiceOutlivingItsEngineIsSilentAndSafe) {
    auto engine = Loopback();
    auto voice = engine->CreateVoice();
    voice->SetClip(Sine(300, 1.0f));
    voice->Play();
    // The engine goes first, so the calls below reach a voice that has lost its engine, and its
    // destructor must not try to sign off from it.
    engine.reset();
    EXPECT_FALSE(voice->IsPlaying());
    voice->SetTime(0.5f);
    voice.reset();
}

TEST(AudioClip, RefusesMalformedPcmAndCleansFloats) {
    using Make = AudioClipPtr (*)();
    const Make bad[] = {
        [] { return AudioClip::FromFloat("c0", 0, 48000, {0.f}); },
        [] { return AudioClip::FromFloat("c3", 3, 48000, {0.f, 0.f, 0.f}); },
        [] { return AudioClip::FromFloat("rate", 1, 0, {0.f}); },
        [] { return AudioClip::FromInt16("empty", 1, 48000, {}); },
        [] { return AudioClip::FromInt16("half frame", 2, 48000, {1, 2, 3}); },
    };
    for (Make make : bad) EXPECT_THROW(make(), std::invalid_argument);

    // Four values in two channels make 2 frames, or 0.002 s at 1000 Hz. NaN and infinity become 0,
    // while the valid neighbours keep their values.
    const auto clip = AudioClip::FromFloat("f", 2, 1000, {0.5f, std::nanf(""), INFINITY, -0.25f});
    EXPECT_EQ(clip->Frames(), 2u);
    EXPECT_FLOAT_EQ(clip->Length(), 0.002f);
    EXPECT_EQ(clip->Sample(0, 1), 0.0f);
    EXPECT_EQ(clip->Sample(1, 0), 0.0f);
    EXPECT_EQ(clip->Sample(1, 1), -0.25f);
    // 16-bit samples are divided by 32768: -16384 becomes -0.5.
    EXPECT_FLOAT_EQ(AudioClip::FromInt16("i", 1, 1000, {-16384})->Sample(0, 0), -0.5f);
}

}  // namespace
}  // namespace tf
