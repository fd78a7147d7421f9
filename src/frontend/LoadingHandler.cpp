/*
 * Runs two routines side by side: one fills a bar by the clock and then lets the preloaded scene
 * in, the other asks for the ads. The bar knows nothing of the load's real progress; the two meet
 * only where activation is released.
 */
#include "frontend/LoadingHandler.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Time.h"

void LoadingHandler::Reflect(tf::TypeBuilder<LoadingHandler>& t) {
    t.Field("loadDuration", &LoadingHandler::loadDuration).Range(0, 600);
    t.Field("loadingImg", &LoadingHandler::loadingImg).Required();
}

void LoadingHandler::OnStart() {
    StartRoutine(Begin());
}

tf::Routine LoadingHandler::Begin() {
    StartRoutine(LoadSceneAsync(AllScenes::GamePlay));
    co_await tf::EndOfFrame{};
    if (MonetizationManager* ads = MonetizationManager::Instance()) {
        ads->ShowInterstitial();
        ads->ShowBanner(false);
        ads->ShowMrec(false);
    }
}

tf::Routine LoadingHandler::LoadSceneAsync(AllScenes scene) {
    if (loadingImg) loadingImg->fillAmount = 0;
    co_await tf::WaitSeconds{StartDelay};

    m_Load = tf::Scenes::LoadInBackground(SceneName(scene));
    // Held back before the next wait, so a load that finishes early cannot cut the bar short.
    m_Load->allowActivation = false;
    float p = 0;
    // With loadDuration 5, a frame of 0.05 s adds 0.01, so the bar needs about 100 such frames.
    for (;;) {
        // A zero duration gives an infinite step: full at once, released after one frame.
        p += loadDuration > 0 ? tf::Time::DeltaTime() / loadDuration : 1.0f;
        if (loadingImg) loadingImg->fillAmount = std::clamp(p, 0.0f, 1.0f);
        co_await tf::NextFrame{};
        // Tested after the wait, so the full bar gets a frame on the screen before the scene
        // changes.
        if (p >= 1) break;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMusic();
    if (MonetizationManager* ads = MonetizationManager::Instance()) {
        ads->HideBanner();
        ads->HideMrec();
    }
    m_Load->allowActivation = true;
}
