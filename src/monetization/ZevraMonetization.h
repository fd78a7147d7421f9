#pragma once
// The secondary network's controller: starts the SDK with the player's consent, shows the banner
// once the SDK is ready, asks whether the interstitial and rewarded placements are ready, and
// turns "watched to the end" into the façade's reward callback. The SDK calls back on the main
// thread.

#include <memory>
#include <string>

#include "platform/ads/AdArea.h"
#include "platform/ads/SecondaryAds.h"
#include "platform/core/Component.h"

class ZevraMonetization : public tf::Component, public tf::SecondaryAdListener {
    TF_COMPONENT(ZevraMonetization)
public:
    ~ZevraMonetization() override;

    bool TestAds = true;
    std::string GameID;
    tf::SecondaryBannerPosition bannerPos = tf::AdArea::kSecondaryBannerPosition;  // where screens keep the banner's area free
    const std::string BannerPlacementId = "Banner_Android";
    const std::string InterstitialPlacementId = "Interstitial_Android";
    const std::string RewardedPlacementId = "Rewarded_Android";

    /// Registers as listener, passes the consent ("gdpr": "consent"), initialises the SDK.
    void Init();
    /// Starts a ShowBannerWhenReady routine.
    void ShowBannerAd();
    /// Checks every half second of real time until the SDK is initialised, then shows the banner.
    tf::Routine ShowBannerWhenReady();
    void HideBanner();
    bool IsInterstitialReady();
    void ShowInterstitialAd();
    bool IsRewardedReady();
    void ShowRewardedAd();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    /// A placement watched to the end (whichever it was) invokes the façade's reward callback.
    void OnAdsFinish(const std::string& placementId, tf::ShowResult result) override;

    static void Reflect(tf::TypeBuilder<ZevraMonetization>& t);

protected:
    void OnQuit() override;
    void OnDestroy() override;

private:
    tf::SecondaryAdSdk& Sdk();
    void Unregister();

    std::shared_ptr<tf::SecondaryAdSdk> m_Registered;  // the SDK this listener was added to
};
