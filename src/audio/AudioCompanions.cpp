// The audio manager's companions: the clip catalogue, the registering component, AudioSourceX.

#include "audio/AddSourceInLibrary.h"
#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "audio/AudioSourceX.h"
#include "platform/core/Log.h"

// Each clip is exposed under a string equal to its member's name; a clip added to the class needs
// its own line here.
void AudioClipSources::Reflect(tf::TypeBuilder<AudioClipSources>& t) {
    t.Field("MainMenu", &AudioClipSources::MainMenu);
    t.Field("UnderWaterLoop", &AudioClipSources::UnderWaterLoop);
    t.Field("AboveWaterLoop", &AudioClipSources::AboveWaterLoop);
    t.Field("UIClick", &AudioClipSources::UIClick);
    t.Field("LevelComplete", &AudioClipSources::LevelComplete);
    t.Field("WindAmbience", &AudioClipSources::WindAmbience);
    t.Field("NightAmbience", &AudioClipSources::NightAmbience);
    t.Field("Whistle", &AudioClipSources::Whistle);
    t.Field("Whisper", &AudioClipSources::Whisper);
    t.Field("WhisperStop", &AudioClipSources::WhisperStop);
    t.Field("BirdFlying", &AudioClipSources::BirdFlying);
    t.Field("DrinkWater", &AudioClipSources::DrinkWater);
    t.Field("RadioNotWorking", &AudioClipSources::RadioNotWorking);
    t.Field("RadioWorking", &AudioClipSources::RadioWorking);
    t.Field("BoneFire", &AudioClipSources::BoneFire);
    t.Field("DecorShowUp", &AudioClipSources::DecorShowUp);
    t.Field("DecorFlee", &AudioClipSources::DecorFlee);
    t.Field("DecorSwing", &AudioClipSources::DecorSwing);
    t.Field("LampHeadAwake", &AudioClipSources::LampHeadAwake);
    t.Field("LampHeadShot", &AudioClipSources::LampHeadShot);
}

// A second catalogue leaves Instance alone, so callers go on taking clips from the first one.
void AudioClipSources::OnCreate() {
    // A later scene's catalogue takes over only once the earlier one is gone.
    if (!Instance) Instance.Reset(this);
}

void AddSourceInLibrary::Reflect(tf::TypeBuilder<AddSourceInLibrary>& t) {
    t.Field("source", &AddSourceInLibrary::source);
    t.Field("playOnAwake", &AddSourceInLibrary::playOnAwake);
}

// Runs on each enable. If the source is still listed from an earlier one, the manager warns and
// adds no second entry, but playOnAwake starts it again.
void AddSourceInLibrary::OnEnable() {
    // The source found here stays in the member, so later enables skip the lookup.
    if (!source) source.Reset(GetComponent<tf::AudioSource>());
    if (!source) {
        tf::Log::Error("audio: AddSourceInLibrary has no source to register and its object has no AudioSource", this);
        return;
    }
    Korvo::Utils::AudioSourceX::AddInMusicLibrary(source.Get());
    if (playOnAwake) source->Play();
}

namespace Korvo::Utils {

// With music off or an empty clip the source is left as it is, and whatever it was playing goes
// on. Otherwise source must not be null.
tf::AudioSource* AudioSourceX::XPlay(tf::AudioSource* source, tf::AudioClipPtr clip) {
    if (AudioManager::IsMusicOn && clip) {
        source->SetClip(std::move(clip));
        source->SetTime(0);
        source->Play();
    }
    return source;
}

// The 1 is the volume for this shot.
tf::AudioSource* AudioSourceX::XPlayOneShot(tf::AudioSource* source, tf::AudioClipPtr clip) {
    if (AudioManager::IsSfxOn && clip) source->PlayOneShot(std::move(clip), 1);
    return source;
}

// The setters ignore both switches. Returning the source lets calls nest, as in XPlay(SetLoop(s,
// true), clip), which sets the loop flag before playback starts.
tf::AudioSource* AudioSourceX::SetLoop(tf::AudioSource* source, bool loop) {
    source->SetLoop(loop);
    return source;
}

tf::AudioSource* AudioSourceX::SetVolume(tf::AudioSource* source, float volume) {
    source->SetVolume(volume);
    return source;
}

tf::AudioSource* AudioSourceX::SetPitch(tf::AudioSource* source, float pitch) {
    source->SetPitch(pitch);
    return source;
}

// Null and duplicate sources are filtered by the manager. If Instance() gives none, the source
// comes back unregistered and nothing is logged.
tf::AudioSource* AudioSourceX::AddInMusicLibrary(tf::AudioSource* source) {
    if (AudioManager* manager = AudioManager::Instance()) manager->AddSourceInLibrary(source);
    return source;
}

}  // namespace Korvo::Utils
