/*
 * Flips the audio manager's static switches, applies the change to the sound, has it saved and
 * redraws the panel. The switches are the single source of truth: Refresh reads them back, so it
 * has to run after the flip.
 */
#include "frontend/MenuSettings.h"

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"

void MenuSettings::Reflect(tf::TypeBuilder<MenuSettings>& t) {
    t.Field("musicLabel", &MenuSettings::musicLabel);
    t.Field("sfxLabel", &MenuSettings::sfxLabel);
    t.Field("musicOnMark", &MenuSettings::musicOnMark);
    t.Field("sfxOnMark", &MenuSettings::sfxOnMark);
    t.Method("ToggleMusic", &MenuSettings::ToggleMusic);
    t.Method("ToggleSfx", &MenuSettings::ToggleSfx);
}

void MenuSettings::ToggleMusic() {
    AudioManager::IsMusicOn = !AudioManager::IsMusicOn;
    // Without a manager the switch still flips and the labels follow, but nothing is played,
    // stopped or saved.
    if (AudioManager* audio = AudioManager::Instance()) {
        // The switch alone only keeps new music from starting; the player expects silence now.
        if (!AudioManager::IsMusicOn)
            audio->StopMusic();
        else if (AudioClipSources::Instance)
            audio->PlayMusic(AudioClipSources::Instance->MainMenu, 1.0f, true);
        // Comes after the flip so that the new value is the one saved.
        audio->SaveAudioSettings();
    }
    Refresh();
}

void MenuSettings::ToggleSfx() {
    AudioManager::IsSfxOn = !AudioManager::IsSfxOn;
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SaveAudioSettings();
        // Heard only when the effects have just been switched on.
        if (AudioClipSources::Instance) audio->PlaySfx(AudioClipSources::Instance->UIClick, true, 0.5f);
    }
    Refresh();
}

void MenuSettings::Refresh() {
    if (musicLabel) musicLabel->SetText(AudioManager::IsMusicOn ? "Music: On" : "Music: Off");
    if (sfxLabel) sfxLabel->SetText(AudioManager::IsSfxOn ? "Effects: On" : "Effects: Off");
    // The label and mark checks are separate, so a scene may fill in just some of the four.
    if (musicOnMark) musicOnMark->SetActive(AudioManager::IsMusicOn);
    if (sfxOnMark) sfxOnMark->SetActive(AudioManager::IsSfxOn);
}
