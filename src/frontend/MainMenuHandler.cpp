/*
 * Holds the menu's button actions, which share no state of their own and can run in any order.
 * Sound needs both the audio manager and the clip table; when either is absent, the menu works
 * silently. The store and policy buttons go through OpenLink, while sharing calls the native layer
 * directly.
 */
#include "frontend/MainMenuHandler.h"

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "foundation/AndroidNativeX.h"
#include "frontend/OpenLink.h"
#include "frontend/SceneHandler.h"
#include "monetization/MonetizationConstants.h"
#include "platform/core/Application.h"

void MainMenuHandler::Reflect(tf::TypeBuilder<MainMenuHandler>& t) {
    t.Method("OnPlayGame", &MainMenuHandler::OnPlayGame);
    t.Method("ClickSound", &MainMenuHandler::ClickSound);
    t.Method("OnRateUs", &MainMenuHandler::OnRateUs);
    t.Method("PrivacyPolicy", &MainMenuHandler::PrivacyPolicy);
    t.Method("OnShareButton", &MainMenuHandler::OnShareButton);
    t.Method("OnExitButton", &MainMenuHandler::OnExitButton);
}

void MainMenuHandler::OnStart() {
    AudioManager* audio = AudioManager::Instance();
    if (audio && AudioClipSources::Instance) audio->PlayMusic(AudioClipSources::Instance->MainMenu, 1.0f, true);
}

void MainMenuHandler::OnPlayGame() {
    // The change takes effect only after the current frame, so this object still exists when the
    // click is played.
    SceneHandler::ChangeScene(AllScenes::ModeSelection);
    ClickSound();
}

void MainMenuHandler::ClickSound() {
    AudioManager* audio = AudioManager::Instance();
    if (audio && AudioClipSources::Instance) audio->PlaySfx(AudioClipSources::Instance->UIClick, true, 0.5f);
}

void MainMenuHandler::OnRateUs() { OpenLink(MonetizationConstants::RateUsLink()); }

void MainMenuHandler::PrivacyPolicy() { OpenLink(MonetizationConstants::PrivacyPolicyLink()); }

void MainMenuHandler::OnShareButton() {
    Korvo::Utils::AndroidNativeX::ShareApp(" ", MonetizationConstants::PrivacyPolicyLink());
}

// Quits without asking; a confirmation has to come before this call.
void MainMenuHandler::OnExitButton() { tf::Application::Quit(); }
