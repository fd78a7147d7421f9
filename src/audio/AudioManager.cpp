/*
 * Plays music and effects through two sources it creates for itself, gated by the static switches,
 * and keeps a list of registered sources that are paused and resumed together. OnCreate builds the
 * two sources, OnEnable loads the switches and OnDisable saves them, the last two only with
 * SaveSettings on. Pausing fills each track's snapshot and resuming reads it, so a resume with no
 * earlier pause starts nothing. Disabling also empties the list.
 */
#include "audio/AudioManager.h"

#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"

// Uses source unchecked; WalkTracks drops entries whose source is gone before visiting. Each call
// overwrites the snapshot, so after two pauses in a row wasPlaying is false and a resume starts
// nothing.
void KeepAudioTrack::PauseAudio() {
    wasPlaying = source->IsPlaying();
    wasLooping = source->Loop();
    clipPos = source->Time();
    if (wasPlaying) source->Stop();
}

void KeepAudioTrack::ResumeAudio() {
    if (!wasPlaying) return;
    source->SetLoop(wasLooping);
    source->SetTime(clipPos);
    source->Play();
}

// With the snapshot cleared, a following ResumeAudio returns at once.
void KeepAudioTrack::ResetTrack() {
    wasPlaying = false;
    wasLooping = false;
    clipPos = 0;
    source->Stop();
}

void AudioManager::Reflect(tf::TypeBuilder<AudioManager>& t) {
    t.Field("SaveSettings", &AudioManager::SaveSettings);
    t.Method("StopMusic", &AudioManager::StopMusic);
    t.Method("PauseAllSounds", &AudioManager::PauseAllSounds);
    t.Method("ResumeAllSounds", &AudioManager::ResumeAllSounds);
    t.Method("CleanUpNullSources", &AudioManager::CleanUpNullSources);
    t.Method("SaveAudioSettings", &AudioManager::SaveAudioSettings);
}

void AudioManager::OnCreate() {
    CreateInstance(true);
    if (InstanceAlreadyExists()) return;  // a duplicate builds nothing and goes at the end of the frame
    tf::SceneObject& sfx = tf::CreateObject("SFX-Source", &GetTransform());
    tf::SceneObject& music = tf::CreateObject("Music-Source", &GetTransform());
    sfx_source.Reset(sfx.AddComponent<tf::AudioSource>());
    music_source.Reset(music.AddComponent<tf::AudioSource>());
    sfx_source->SetMaxDistance(2000);
    sfx_source->SetRolloff(tf::AudioRolloff::Linear);
    // The manager's own sources join the list too, so pausing and resuming cover its music and
    // effects.
    AddSourceInLibrary(sfx_source.Get());
    AddSourceInLibrary(music_source.Get());
}

// A missing key reads as "True", so both switches are on until something is saved. The match is
// exact: "true" or "1" gives true with a warning.
bool AudioManager::ReadSwitch(std::string_view key) {
    const std::string value = tf::Prefs::GetString(key, "True");
    if (value == "True") return true;
    if (value == "False") return false;
    // The game only ever stores the two words; anything else is someone else's edit.
    static std::set<std::string> reported;
    // Key and value form one entry, such as SFX_KEY=yes, so the same bad value is reported once
    // per run.
    if (reported.insert(std::string(key) + "=" + value).second)
        tf::Log::Warning("audio: stored " + std::string(key) + " is \"" + value + "\", not \"True\" or \"False\"; using True");
    return true;
}

void AudioManager::OnEnable() {
    // Without SaveSettings the static switches keep whatever value they have.
    if (!SaveSettings) return;
    IsSfxOn = ReadSwitch(SFX_KEY);
    IsMusicOn = ReadSwitch(MUSIC_KEY);
}

void AudioManager::OnDisable() {
    SaveAudioSettings();
    audioTracks.clear();
}

// Changing a switch stores nothing by itself; the values are written here, on disable or when this
// is called.
void AudioManager::SaveAudioSettings() {
    if (!SaveSettings) return;
    tf::Prefs::SetString(SFX_KEY, IsSfxOn ? "True" : "False");
    tf::Prefs::SetString(MUSIC_KEY, IsMusicOn ? "True" : "False");
    tf::Prefs::Save();
}

bool AudioManager::isMusicPlaying() const { return music_source && music_source->IsPlaying(); }

void AudioManager::PlayMusic(tf::AudioClipPtr bgClip, float volume, bool ReturnIfAlreadyPlaying) {
    if (!IsMusicOn || !bgClip || !music_source) return;
    // This return also skips the volume, so a request for the running clip at a new volume leaves
    // the old one.
    if (ReturnIfAlreadyPlaying && music_source->IsPlaying() && music_source->Clip() == bgClip) return;
    music_source->SetClip(bgClip);
    music_source->SetVolume(volume);
    music_source->SetLoop(true);
    music_source->SetTime(0);
    music_source->Play();
}

void AudioManager::StopMusic() {
    if (music_source) music_source->Stop();
}

// A one-shot carries its volume with the call. The other path changes the source's own clip and
// volume, which stay set afterwards.
void AudioManager::PlaySfx(tf::AudioClipPtr sfxClip, bool oneShot, float volume) {
    if (!IsSfxOn || !sfxClip || !sfx_source) return;
    if (oneShot) {
        sfx_source->PlayOneShot(sfxClip, volume);
    } else {
        sfx_source->SetClip(sfxClip);
        sfx_source->SetVolume(volume);
        sfx_source->Play();
    }
}

void AudioManager::AddSourceInLibrary(tf::AudioSource* newSource) {
    if (!newSource) return;
    // Compared by object identity; a repeat keeps the existing entry and its snapshot.
    for (const auto& track : audioTracks)
        if (track.source.Get() == newSource) {
            tf::Log::Warning("Same Source Found!", newSource);
            return;
        }
    audioTracks.emplace_back(newSource);
}

// With entries A, dead, B, the index stays at 1 after the erase and B is visited next. The visitor
// must not add or remove tracks, as it holds a reference into the vector.
template <class Visit>
void AudioManager::WalkTracks(Visit&& visit) {
    // A destroyed source's entry is removed and the walk goes on with the entry moved into its place.
    for (size_t i = 0; i < audioTracks.size();) {
        if (!audioTracks[i].source) {
            audioTracks.erase(audioTracks.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        visit(audioTracks[i]);
        ++i;
    }
}

void AudioManager::PauseAllSounds() {
    WalkTracks([](KeepAudioTrack& t) { t.PauseAudio(); });
}

void AudioManager::ResumeAllSounds() {
    // The music switch alone decides, for effect sources too. The snapshots stay, so a later call
    // can still resume.
    if (!IsMusicOn) {
        tf::Log::Warning("Can't Resume Sounds Bcz Music State Is Set To False!");
        return;
    }
    WalkTracks([](KeepAudioTrack& t) { t.ResumeAudio(); });
}

// The visitor is empty because the walk itself does the removing.
void AudioManager::CleanUpNullSources() {
    WalkTracks([](KeepAudioTrack&) {});
}
