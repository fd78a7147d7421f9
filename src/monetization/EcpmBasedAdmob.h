#pragma once
// One tier of the primary network: four ad units (or the network's published test units), one
// object per placement. SDK events arrive on an SDK thread; each handler only posts an action to
// the SDK's main-thread executor. The load-failure and reward actions find the controller and
// the reward callback through the façade singleton, so they capture no tier.

#include <memory>
#include <string>

#include "monetization/ServerData.h"
#include "platform/ads/AdArea.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Component.h"

class EcpmBasedAdmob : public tf::Component {
    TF_COMPONENT(EcpmBasedAdmob)
public:
    static constexpr const char* TestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* TestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* TestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

    std::string m_InterstitialID;
    std::string m_RewardedID;
    std::string m_BannerID;
    std::string m_MrecID;
    tf::AdPosition bannerPos = tf::AdArea::kBannerPosition;  // where screens keep the banner's area free
    tf::AdPosition mrecPos = tf::AdPosition::TopRight;
    /// The shared remote configuration (required).
    std::shared_ptr<ServerData> SData;

    std::shared_ptr<tf::InterstitialAd> interstitialAd;
    std::shared_ptr<tf::RewardedAd> rewardedVideo;
    std::shared_ptr<tf::BannerView> adaptiveBanner;
    std::shared_ptr<tf::BannerView> mrecBanner;
    bool m_TestAds = false;

    void Init(bool testAds);
    /// Nothing while SData.UpdatePending; otherwise replaces the interstitial with a new load.
    void RequestInterstitial();
    void RequestRewarded();
    /// The request of every load: the extra "npa" is "0" with personalised ads, else "1".
    tf::AdRequest CreateAdRequest() const;

    /// True when the interstitial has loaded; otherwise starts a new load and returns false.
    bool IsInterstitialLoaded();
    void ShowInterstitialAd();
    bool IsRewardedLoaded();
    void ShowRewardedAd();

    /// Shows the tier's view, making and loading it first when there is none.
    void ShowBannerAd();
    void HideBanner();
    void DestroyBanner();
    void ShowMrecAd();
    void HideMrec();
    void DestroyMrec();

    // SDK event handlers; SDK thread. They post to the main thread and touch nothing else.
    static void AdaptiveBanner_OnAdFailedToLoad(const std::weak_ptr<tf::PrimaryAdSdk>& sdk);
    static void MrecBanner_OnAdFailedToLoad(const std::weak_ptr<tf::PrimaryAdSdk>& sdk);
    static void OnInterstitialClosed(const std::weak_ptr<tf::PrimaryAdSdk>& sdk, tf::Ref<EcpmBasedAdmob> tier);
    static void OnRewardedComplete(const std::weak_ptr<tf::PrimaryAdSdk>& sdk);
    static void OnRewardedClosed(const std::weak_ptr<tf::PrimaryAdSdk>& sdk, tf::Ref<EcpmBasedAdmob> tier);

    static void Reflect(tf::TypeBuilder<EcpmBasedAdmob>& t);
};
