// The audio manager over the loopback device: what plays, pauses, resumes and is gated.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/AddSourceInLibrary.h"
#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "audio/AudioSourceX.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/audio/AudioTestUtil.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using namespace tf::audiotest;

// Drives the audio manager and judges it by the rendered sound as well as by the state of its
// sources. SetUp adds an audio system on the loopback device to the runtime, and Left renders that
// system's output on request. The clips are tones and ramps, so a sound can be recognised by its
// pitch or by its place in the clip. The switches and the preferences outlive a runtime, so SetUp
// resets them, and the table tests repeat TearDown and SetUp before each case.
class Audio : public RuntimeFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The switches are static and would otherwise keep what the last test left, for example
        // both off after the playOnAwake case.
        AudioManager::IsSfxOn = true;
        AudioManager::IsMusicOn = true;
        // In memory, so a manager that saves its switches writes nothing to a real store.
        tf::Prefs::OpenInMemory();
        tf::AudioEngineSettings settings;
        settings.device = tf::AudioDevice::Loopback;
        system = &runtime->AddSubsystem(std::make_unique<tf::AudioSystem>(settings));
        // The types are registered so that LoadScene can build the components its JSON names.
        auto& r = tf::ComponentRegistry::Instance();
        tf::AudioSystem::RegisterComponents(r);
        r.Register<AudioManager>();
        r.Register<AddSourceInLibrary>();
        r.Register<AudioClipSources>();
    }
    void TearDown() override {
        // The runtime goes first: taking it down can disable a manager, and a manager with
        // SaveSettings on writes to the store when it is disabled.
        RuntimeFixture::TearDown();
        tf::Prefs::Close();
    }
    // Many tests load no scene and rely on Instance() to make the manager on demand.
    AudioManager& Manager() { return *AudioManager::Instance(); }
    // Rendering is what moves playback on. Left(0.5) returns the left channel and also plays half
    // a second, so its place among the other calls matters.
    std::vector<float> Left(double seconds) { return Channel(Render(system->Engine(), seconds), 0); }
    // Makes a source the manager does not know and that is not playing yet; a test registers or
    // starts it itself. A null clip will do where only the source matters.
    tf::AudioSource& SceneSource(tf::AudioClipPtr clip, bool loop = true) {
        auto* s = tf::CreateObject("speaker").AddComponent<tf::AudioSource>();
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return *s;
    }

    // The runtime owns the system, and each SetUp points this at a new one.
    tf::AudioSystem* system = nullptr;
};

TEST_F(Audio, TheManagerBuildsTwoSourcesOnceAndSurvivesSceneLoads) {
    LoadScene(R"({"objects": [{"id": "a", "components": [{"type": "AudioManager"}]},
                              {"id": "b", "components": [{"type": "AudioManager"}]}]})");
    AudioManager& m = Manager();
    EXPECT_EQ(m.audioTracks.size(), 2u);
    // Entry 0 is the effects source and entry 1 the music. Other tests index the list by this
    // order, and registered sources follow from entry 2.
    EXPECT_EQ(m.audioTracks[0].source.Get(), m.sfx_source.Get());
    EXPECT_EQ(m.audioTracks[1].source.Get(), m.music_source.Get());
    EXPECT_EQ(m.sfx_source->GetSceneObject().Name(), "SFX-Source");
    EXPECT_EQ(m.sfx_source->MaxDistance(), 2000.0f);
    EXPECT_EQ(m.sfx_source->Rolloff(), tf::AudioRolloff::Linear);
    EXPECT_EQ(m.music_source->GetSceneObject().Name(), "Music-Source");
    auto* duplicate = runtime->FindById("b")->GetComponent<AudioManager>();
    EXPECT_FALSE(duplicate->sfx_source) << "the duplicate builds no sources";
    Frames(1);
    LoadScene(R"({"objects": []})", "Next");
    // The same address after another scene has loaded shows that the manager itself was kept and
    // not built anew.
    EXPECT_EQ(&Manager(), &m);
    EXPECT_TRUE(m.music_source);
}

TEST_F(Audio, MusicPausesAndResumesWhereItStopped) {
    AudioManager& m = Manager();
    // On a ramp the sound itself tells the position: RampStart below recovers the clip time at
    // which the rendered block begins.
    auto ramp = Ramp(4.0f);
    m.PlayMusic(ramp, 1.0f, true);
    tf::AudioSource& other = SceneSource(Sine(660, 1.0f));
    other.Play();
    m.AddSourceInLibrary(&other);
    EXPECT_GT(Rms(Left(0.5)), 0.001);
    m.PauseAllSounds();
    // Half a second has been rendered since the music started, so that is the position the pause
    // should note.
    EXPECT_NEAR(m.audioTracks[1].clipPos, 0.5f, 0.05f);
    // These 0.3 seconds pass in silence and must not count: the music has to resume from about 0.5
    // s, not 0.8 s.
    EXPECT_LT(Peak(Left(0.3)), 1e-4) << "pause silences every registered source";
    m.ResumeAllSounds();
    EXPECT_TRUE(other.IsPlaying()) << "the other source resumed too";
    // Stopped so that its tone does not mix into the ramp samples measured next.
    other.Stop();
    ASSERT_TRUE(m.isMusicPlaying());
    EXPECT_NEAR(RampStart(Render(system->Engine(), 0.1)), m.audioTracks[1].clipPos, 2e-3)
        << "resumed at the recorded position";
}

TEST_F(Audio, OneShotsMixOverMusic) {
    AudioManager& m = Manager();
    m.PlayMusic(Sine(440, 2.0f), 1.0f, true);
    // The pitches lie far apart, so each tone can be measured in the mix. The effect plays at half
    // volume, hence its lower bound.
    m.PlaySfx(Sine(1000, 0.5f), true, 0.5f);
    const auto mix = Left(0.2);
    EXPECT_GT(ToneLevel(mix, 440), 0.1);
    EXPECT_GT(ToneLevel(mix, 1000), 0.05);
    EXPECT_EQ(m.sfx_source->Clip(), nullptr) << "a one-shot leaves the source's clip alone";
}

TEST_F(Audio, TheSwitchesGateWhatTheyShould) {
    AudioManager& m = Manager();
    auto music = Sine(440, 2.0f);
    m.PlayMusic(music, 1.0f, true);
    AudioManager::IsMusicOn = false;
    m.PlayMusic(Sine(300, 1.0f), 1.0f, false);
    // With the switch off the call is ignored, even though it asks for another clip and passes
    // false for the last argument.
    EXPECT_EQ(m.music_source->Clip(), music) << "playing music keeps playing";
    tf::AudioSource& s = SceneSource(nullptr);
    Korvo::Utils::AudioSourceX::XPlay(&s, Sine(500, 1.0f));
    // Effects are still on here, so it is the music switch that holds XPlay back.
    EXPECT_FALSE(s.IsPlaying());
    {
        tf::LogCapture log;
        m.PauseAllSounds();
        m.ResumeAllSounds();
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "Can't Resume Sounds Bcz Music State Is Set To False!"), 1);
        EXPECT_FALSE(m.isMusicPlaying());
    }
    AudioManager::IsMusicOn = true;
    // Started again so that StopMusic has something to stop.
    m.PlayMusic(music, 1.0f, true);
    m.StopMusic();
    EXPECT_FALSE(m.isMusicPlaying());
    AudioManager::IsSfxOn = false;
    m.PlaySfx(Sine(1000, 0.5f), true, 1.0f);
    m.PlaySfx(Sine(1000, 0.5f), false, 1.0f);
    Korvo::Utils::AudioSourceX::XPlayOneShot(&s, Sine(900, 0.5f));
    // No music is playing by now, so the whole mix can be required to be silent: neither form of
    // PlaySfx nor XPlayOneShot may add to it.
    EXPECT_LT(Peak(Left(0.1)), 1e-4);
}

TEST_F(Audio, EdgeCases) {
    struct Case {
        const char* name;
        // Gets the fixture as well as the manager, since some cases need Left or SceneSource.
        std::function<void(Audio&, AudioManager&)> run;
    };
    const std::vector<Case> cases = {
        {"the same clip with ReturnIfAlreadyPlaying keeps the music, volume included",
         [](Audio&, AudioManager& m) {
             auto clip = Ramp(4.0f);
             m.PlayMusic(clip, 0.5f, true);
             // Moved to 1 s so that a restart could be told from music that simply went on.
             m.music_source->SetTime(1.0f);
             m.PlayMusic(clip, 1.0f, true);
             EXPECT_EQ(m.music_source->Volume(), 0.5f);
             EXPECT_NEAR(m.music_source->Time(), 1.0f, 0.05f);
             m.PlayMusic(clip, 1.0f, false);
             EXPECT_EQ(m.music_source->Volume(), 1.0f);
             EXPECT_NEAR(m.music_source->Time(), 0.0f, 0.05f) << "restarted from 0";
         }},
        {"a different clip always replaces the current one",
         [](Audio&, AudioManager& m) {
             m.PlayMusic(Sine(440, 1.0f), 1.0f, true);
             auto other = Sine(220, 1.0f);
             m.PlayMusic(other, 1.0f, true);
             EXPECT_EQ(m.music_source->Clip(), other);
             EXPECT_TRUE(m.music_source->Loop());
         }},
        {"two pauses in a row: the second records silence, so resume leaves it silent",
         [](Audio& t, AudioManager& m) {
             m.PlayMusic(Sine(440, 2.0f), 1.0f, true);
             m.PauseAllSounds();
             m.PauseAllSounds();
             m.ResumeAllSounds();
             EXPECT_FALSE(m.isMusicPlaying());
             EXPECT_LT(Peak(t.Left(0.1)), 1e-4);
         }},
        {"two resumes after one pause both start from the recorded position",
         [](Audio&, AudioManager& m) {
             m.PlayMusic(Ramp(4.0f), 1.0f, true);
             m.music_source->SetTime(1.5f);
             m.PauseAllSounds();
             m.ResumeAllSounds();
             // Moved away from 1.5 s, so the second resume has to jump back; had the music just
             // gone on, its time would be near 3.
             m.music_source->SetTime(3.0f);
             m.ResumeAllSounds();
             EXPECT_NEAR(m.music_source->Time(), 1.5f, 0.05f);
             EXPECT_TRUE(m.music_source->Loop());
         }},
        {"registering a source twice gives one entry and one warning",
         [](Audio& t, AudioManager& m) {
             tf::AudioSource& s = t.SceneSource(nullptr);
             tf::LogCapture log;
             m.AddSourceInLibrary(&s);
             m.AddSourceInLibrary(&s);
             // The two built-in sources and one new entry; a second entry would make 4.
             EXPECT_EQ(m.audioTracks.size(), 3u);
             EXPECT_EQ(log.Count(tf::LogLevel::Warning, "Same Source Found!"), 1);
         }},
        {"destroyed sources leave the list at the next walk",
         [](Audio& t, AudioManager& m) {
             tf::AudioSource& a = t.SceneSource(Sine(300, 1.0f));
             tf::AudioSource& b = t.SceneSource(Sine(600, 1.0f));
             m.AddSourceInLibrary(&a);
             m.AddSourceInLibrary(&b);
             b.Play();
             // The entry of a is still in the list after this. The pause is the next walk and
             // drops it, so b moves from index 3 to 2.
             tf::DestroyNow(&a.GetSceneObject());
             m.PauseAllSounds();
             ASSERT_EQ(m.audioTracks.size(), 3u);
             EXPECT_EQ(m.audioTracks[2].source.Get(), &b);
             EXPECT_TRUE(m.audioTracks[2].wasPlaying);
         }},
        {"playOnAwake plays even with both switches off",
         [](Audio& t, AudioManager& m) {
             AudioManager::IsMusicOn = AudioManager::IsSfxOn = false;
             auto& o = tf::CreateObject("ambience");
             // Kept inactive until the clip and playOnAwake are set, so that waking finds the
             // setup complete.
             o.SetActive(false);
             auto* s = o.AddComponent<tf::AudioSource>();
             s->SetClip(Sine(500, 1.0f));
             o.AddComponent<AddSourceInLibrary>()->playOnAwake = true;
             o.SetActive(true);
             EXPECT_TRUE(s->IsPlaying());
             EXPECT_EQ(m.audioTracks.back().source.Get(), s);
             (void)t;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once, so each case first takes the fixture down
        // and builds it anew. The framework's own TearDown then ends the last case.
        TearDown();
        SetUp();
        c.run(*this, Manager());
    }
}

TEST_F(Audio, SavedSwitchesFollowSaveSettings) {
    const struct {
        bool save;
        const char* stored;  // "" for none
        bool expectMusic;
        const char* after;   // what the store holds once the manager is disabled ("" for nothing)
    } cases[] = {
        {true, "", true, "True"},
        {true, "False", false, "False"},
        {true, "yes", true, "True"},
        {false, "False", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "save " : "no save ") + c.stored);
        TearDown();
        SetUp();
        // Stored before the scene loads, because the manager reads it while loading. "yes" is
        // neither accepted word, so the switch stays on and one warning is logged.
        if (*c.stored) tf::Prefs::SetString("MUSIC_KEY", c.stored);
        tf::LogCapture log;
        LoadScene(std::string(R"({"objects": [{"id": "m", "components": [{"type": "AudioManager", "SaveSettings": )") +
                  (c.save ? "true" : "false") + "}]}]}");
        EXPECT_EQ(AudioManager::IsMusicOn, c.expectMusic);
        EXPECT_EQ(log.Count(tf::LogLevel::Warning, "not \"True\" or \"False\""), std::string(c.stored) == "yes" ? 1 : 0);
        // Disabling is the moment of saving: with SaveSettings on, "yes" gives way to "True"; with
        // it off, a stored "False" stays as it was.
        runtime->FindById("m")->SetActive(false);
        EXPECT_EQ(tf::Prefs::GetString("MUSIC_KEY", ""), *c.after ? c.after : (*c.stored ? c.stored : ""));
        // The test never stores this key, so its presence shows that the manager wrote it.
        EXPECT_EQ(tf::Prefs::HasKey("SFX_KEY"), c.save);
        EXPECT_TRUE(Manager().audioTracks.empty()) << "disabling forgets the registered sources";
    }
}

TEST_F(Audio, TheFirstLiveCatalogueIsTheInstance) {
    LoadScene(R"({"objects": [{"id": "c", "components": [{"type": "AudioClipSources", "UIClick": "clip:UIClick"}]},
                              {"id": "d", "components": [{"type": "AudioClipSources"}]}]})");
    ASSERT_TRUE(AudioClipSources::Instance);
    // Both objects carry a catalogue, and the later one, d, must not take the place of c.
    EXPECT_EQ(AudioClipSources::Instance->GetSceneObject().Id(), "c");
    EXPECT_NE(AudioClipSources::Instance->UIClick, nullptr);
    LoadScene(R"({"objects": [{"id": "e", "components": [{"type": "AudioClipSources"}]}]})", "Next");
    // Unlike the audio manager, the catalogue does not outlive its scene, so the place is free for
    // e.
    EXPECT_EQ(AudioClipSources::Instance->GetSceneObject().Id(), "e");
}

}  // namespace
}  // namespace tftest
