/*
 * Extends the consent question with a timed loading bar: once the question is settled, the base
 * class starts the ads and this class starts the routine that loads the menu. The loaded scene
 * waits until the bar is full.
 */
#include "frontend/SplashLoading.h"

#include <algorithm>

#include "frontend/SceneHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void SplashLoading::Reflect(tf::TypeBuilder<SplashLoading>& t) {
    // Reflect is static, so the base's panel and button methods have to be added here.
    ReflectBase(t);
    t.Field("LoadingPanel", &SplashLoading::LoadingPanel).Required();
    t.Field("loadingImg", &SplashLoading::loadingImg).Required();
}

void SplashLoading::OnCreate() {
    tf::Application::SetTargetFrameRate(tf::Application::RefreshRate());
    tf::Log::SetEnabled(tf::Application::IsDebugBuild());
}

void SplashLoading::PolicyAlreadyAccepted() {
    // The base goes first: it hides the question and starts the networks before the loading panel
    // appears.
    PrivacyPolicyBase::PolicyAlreadyAccepted();
    if (LoadingPanel && loadingImg) StartRoutine(LoadMainMenu());  // else reported at start
}

tf::Routine SplashLoading::LoadMainMenu() {
    loadingImg->fillAmount = 0;
    LoadingPanel->SetActive(true);
    // Lets the panel be drawn once before the load begins.
    co_await tf::EndOfFrame{};

    operation = tf::Scenes::LoadInBackground(SceneName(AllScenes::MainMenu));
    operation->allowActivation = false;
    fill = 0;
    adsFlag = false;
    for (;;) {
        // A frame of 0.03 s adds 0.005, so the bar takes about 200 such frames and passes AdsAt
        // after some 1.2 s.
        fill += tf::Time::DeltaTime() / BarSeconds;
        // A long frame can carry the progress past 1; the bar just shows full.
        if (loadingImg) loadingImg->fillAmount = std::min(fill, 1.0f);
        if (fill > AdsAt && !adsFlag) {
            adsFlag = true;
            if (MonetizationManager* ads = MonetizationManager::Instance()) {
                ads->ShowBanner(false);
                ads->ShowMrec(false);
            }
        }
        co_await tf::NextFrame{};
        if (fill >= 1) break;
    }
    // Taken down before activation, so neither ad is carried into the menu.
    if (MonetizationManager* ads = MonetizationManager::Instance()) {
        ads->HideBanner();
        ads->HideMrec();
    }
    operation->allowActivation = true;
}
