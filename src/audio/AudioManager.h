#pragma once
// All game sound: one music source and one effects source of the manager's own, two global
// switches (optionally persisted), and every registered source, which can be stopped and later
// restarted each where it stopped. A scene singleton that survives scene loads.

#include <string_view>
#include <vector>

#include "audio/KeepAudioTrack.h"
#include "foundation/SingletonX.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Registry.h"

class AudioManager : public Korvo::Utils::SingletonX<AudioManager> {
    TF_COMPONENT(AudioManager)
public:
    /// Load the switches from, and save them to, the preferences store (scene setting).
    bool SaveSettings = false;

    /// The effects switch: while false no effect plays.
    static inline bool IsSfxOn = true;
    /// The music switch: while false no music starts and ResumeAllSounds does nothing.
    static inline bool IsMusicOn = true;
    static constexpr std::string_view SFX_KEY = "SFX_KEY";
    static constexpr std::string_view MUSIC_KEY = "MUSIC_KEY";

    tf::Ref<tf::AudioSource> sfx_source;
    tf::Ref<tf::AudioSource> music_source;
    /// One entry per registered source, in order of registration.
    std::vector<KeepAudioTrack> audioTracks;

    bool isMusicPlaying() const;
    /// Starts `bgClip` on the music source, looping, from the beginning.
    void PlayMusic(tf::AudioClipPtr bgClip, float volume, bool ReturnIfAlreadyPlaying);
    void StopMusic();
    void PlaySfx(tf::AudioClipPtr sfxClip, bool oneShot, float volume);
    void AddSourceInLibrary(tf::AudioSource* newSource);
    void PauseAllSounds();
    void ResumeAllSounds();
    void CleanUpNullSources();
    void SaveAudioSettings();

    static void Reflect(tf::TypeBuilder<AudioManager>& t);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class Visit>
    void WalkTracks(Visit&& visit);
    static bool ReadSwitch(std::string_view key);
};
