/*
 * Tests audio sources as game objects use them: settings and transforms go in through components,
 * runtime frames carry them to the engine, and the mixed output or the voice's state is checked.
 * The fixture mixes into a loopback device, so tests pull sound by calling Render and nothing
 * depends on real time. Game frames and rendered audio advance separately, which is why tests run
 * a frame before they look at positions. Two further tests work without the fixture: one runs on
 * the null device, the other reads and writes scene fields.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {
namespace {

using namespace audiotest;

class AudioSourceTest : public testing::Test {
protected:
    // The loopback system is added before any source exists. A source that plays without one gets
    // a system on the null device, as the headless test shows, and there would be no output to
    // examine.
    AudioSourceTest() : runtime(RuntimeOptions{.fixedFrameDuration = 1.0f / 60}) {
        AudioEngineSettings s;
        s.device = AudioDevice::Loopback;
        s.loopbackSampleRate = kRate;
        system = &runtime.AddSubsystem(std::make_unique<AudioSystem>(s));
    }
    AudioEngine& Engine() { return system->Engine(); }
    AudioSource& Speaker(const char* name = "speaker") {
        return *runtime.CreateObject(name).AddComponent<AudioSource>();
    }
    // One game frame, then that frame's worth of mixed output.
    std::vector<float> FrameAndRender(int frames = 6) {
        // Runs all the game frames first and then renders their total time in one piece: 6 frames
        // at 60 per second make 0.1 s of sound.
        for (int i = 0; i < frames; ++i) runtime.Frame();
        return Render(Engine(), frames / 60.0);
    }

    Runtime runtime;
    // Not owned here: the runtime took over the unique_ptr and keeps the system alive.
    AudioSystem* system;
};

TEST_F(AudioSourceTest, PlaysFollowsItsObjectAndTheListener) {
    AudioSource& source = Speaker();
    source.SetClip(Sine(500, 1.0f));
    source.SetLoop(true);
    // Full spatial blend, so that position affects the sound; the left and right comparison below
    // needs it.
    source.SetSpatialBlend(1);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Render(Engine(), 0.06);  // past the fade-in
    EXPECT_GT(Rms(FrameAndRender()), 0.1);

    source.GetTransform().SetPosition({4, 0, 0});
    const auto right = FrameAndRender(12);
    EXPECT_EQ(source.Voice()->Position(), Vec3(4, 0, 0));
    EXPECT_GT(Rms(Channel(right, 1, kRate / 10)), 2 * Rms(Channel(right, 0, kRate / 10)));

    SceneObject& camera = runtime.CreateObject("camera");
    camera.AddComponent<AudioListener>();
    camera.GetTransform().SetPosition({4, 0, -2});
    // A frame has to run before the engine learns of the new listener. The camera is level with
    // the source on x, leaving a distance of 2 on z.
    runtime.Frame();
    EXPECT_EQ(Engine().ListenerPosition(), Vec3(4, 0, -2));
    EXPECT_NEAR(source.Voice()->EffectiveGain(), 0.5f, 1e-4) << "2 m away, logarithmic";
}

TEST_F(AudioSourceTest, DestroyedOrDisabledSourceFallsSilentAtOnce) {
    AudioSource& a = Speaker("a");
    AudioSource& b = Speaker("b");
    for (AudioSource* s : {&a, &b}) {
        s->SetClip(Sine(500, 1.0f));
        s->SetLoop(true);
        s->Play();
    }
    FrameAndRender();
    // Takes effect immediately, with no frame in between, unlike Destroy below.
    a.GetSceneObject().SetActive(false);
    EXPECT_FALSE(a.IsPlaying()) << "disabling stops";
    Destroy(&b.GetSceneObject());
    runtime.Frame();  // destroys run at the end of this frame
    // Two sources were playing and one voice is left: destroying releases the voice, while
    // disabling only stops it.
    EXPECT_EQ(Engine().VoiceCount(), 1);
    EXPECT_LT(Peak(Channel(Render(Engine(), 0.05), 0, 256)), 1e-6);

    LogCapture log;
    a.Play();
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "audio: cannot play a disabled audio source"), 1);
}

TEST_F(AudioSourceTest, SettingsMadeBeforeActivationReachTheVoice) {
    SceneObject& o = runtime.CreateObject("late");
    // The object is inactive before the component is added, so the source has no voice yet and
    // must hold every setting itself until activation.
    o.SetActive(false);
    auto* source = o.AddComponent<AudioSource>();
    source->SetClip(Ramp(4.0f));
    source->SetVolume(0.5f);
    source->SetPitch(1.5f);
    source->SetTime(1.25f);
    source->SetMaxDistance(30);
    source->SetRolloff(AudioRolloff::Linear);
    source->playOnEnable = true;
    EXPECT_EQ(source->Voice(), nullptr);
    EXPECT_FLOAT_EQ(source->Time(), 1.25f);

    o.SetActive(true);
    ASSERT_NE(source->Voice(), nullptr);
    EXPECT_TRUE(source->IsPlaying()) << "playOnEnable";
    EXPECT_EQ(source->Voice()->Volume(), 0.5f);
    EXPECT_EQ(source->Voice()->Pitch(), 1.5f);
    EXPECT_EQ(source->Voice()->Spatial().maxDistance, 30.0f);
    EXPECT_EQ(source->Voice()->Spatial().rolloff, AudioRolloff::Linear);
    Render(Engine(), 0.1);
    // Pitch 1.5 moves the clip 0.15 s during 0.1 s of output, so time reads 1.40 from a start of
    // 1.25.
    EXPECT_NEAR(source->Time(), 1.25 + 0.15, 2e-3) << "started where it was set";
}

TEST(AudioSourceHeadless, WithoutASystemRunsOnTheNullDeviceInGameTime) {
    Runtime runtime(RuntimeOptions{.fixedFrameDuration = 0.02f});
    auto* source = runtime.CreateObject("music").AddComponent<AudioSource>();
    source->SetClip(Sine(300, 1.0f));
    source->Play();
    // Nothing here added an audio system, so it was created on the source's behalf.
    ASSERT_NE(runtime.GetSubsystem<AudioSystem>(), nullptr);
    EXPECT_EQ(runtime.GetSubsystem<AudioSystem>()->Engine().Device(), AudioDevice::Null);
    // 25 frames of 0.02 s are 0.5 s. The 30 after that bring the total to 1.1 s, by when the clip,
    // which does not loop, has ended.
    for (int i = 0; i < 25; ++i) runtime.Frame();
    EXPECT_NEAR(source->Time(), 0.5, 1e-3);
    for (int i = 0; i < 30; ++i) runtime.Frame();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceSettings, SceneFieldsReadWriteAndRefuseBadValues) {
    AudioSystem::RegisterComponents(ComponentRegistry::Instance());
    const ComponentInfo* info = ComponentRegistry::Instance().Find("AudioSource");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(ComponentRegistry::Instance().Find("AudioListener"), nullptr);
    // Reading a field needs a context that can look up objects. None of these fields refers to
    // one, so a lookup that finds nothing is enough.
    struct NoRefs : ReadContext {
        SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } refs;
    AudioSource source;
    const Json good = {{"clip", "clip:UIClick"}, {"volume", 0.5}, {"pitch", 2},          {"loop", true},
                       {"playOnEnable", true},   {"maxDistance", 2000}, {"rolloff", "linear"}, {"spatialBlend", 1}};
    for (auto it = good.begin(); it != good.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        ASSERT_NE(f, nullptr) << it.key();
        f->Read(&source, it.value(), refs);
    }
    EXPECT_EQ(source.Clip(), AudioClips::Get("UIClick"));
    EXPECT_EQ(source.MaxDistance(), 2000.0f);
    EXPECT_EQ(source.Rolloff(), AudioRolloff::Linear);
    EXPECT_TRUE(source.playOnEnable);
    // Round trip: what was read must be written back identically, with no field missing or extra.
    // The numbers used are exact in float, so conversion cannot alter them.
    EXPECT_EQ(info->WriteFields(source), good);

    struct Bad {
        const char* field;
        Json value;
    };
    // Covers a wrong prefix, an unknown clip, a value that is not a string, numbers above and
    // below their range, and an unknown rolloff name.
    const Bad bad[] = {{"clip", "mesh:Shark"}, {"clip", "clip:NoSuchClip"}, {"clip", 3},
                       {"volume", 1.5},        {"rolloff", "cubic"},       {"spatialBlend", -0.1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.field);
        EXPECT_THROW(info->FindField(b.field)->Read(&source, b.value, refs), FieldError);
    }
    // Both fields were given bad values above, so a reader that stored first and checked later
    // would show up here.
    EXPECT_EQ(source.Clip(), AudioClips::Get("UIClick")) << "a refused value changes nothing";
    EXPECT_EQ(source.Volume(), 0.5f);
}

}  // namespace
}  // namespace tf
