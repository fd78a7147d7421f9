#pragma once
// The primary network's controller over its tiers of ad units (index 0 first). Interstitial and
// rewarded ads are preloaded in every tier and looked up in tier order; banners and medium
// rectangles are shown one tier at a time, moving on whenever one fails to load.

#include <vector>

#include "monetization/EcpmBasedAdmob.h"
#include "platform/core/Component.h"

class AdmobMonetization : public tf::Component {
    TF_COMPONENT(AdmobMonetization)
public:
    /// Every tier uses the network's published test ad units.
    bool TestAds = true;
    /// The tiers; every slot must hold one.
    std::vector<tf::Ref<EcpmBasedAdmob>> ecpmAdmob = std::vector<tf::Ref<EcpmBasedAdmob>>(3);
    int interstitialIndex = -1;
    int rewardedIndex = -1;
    int bannerIndex = 0;
    int mrecIndex = 0;

    /// Starts the SDK; its completion (on an SDK thread) posts RequestAds to the main thread.
    void Init();
    void RequestAds();

    void ShowBannerAd(bool forceReset);
    void HideBanner();
    void DestroyBanner();
    void OnBannerLoadFailed();
    void ShowMrecAd(bool forceReset);
    void HideMrec();
    void DestroyMrec();
    void OnMrecLoadFailed();

    /// The first tier with a loaded interstitial becomes interstitialIndex; every tier queried
    /// before it starts a new load.
    bool IsInterstitialLoaded();
    /// Shows tier interstitialIndex's ad; only right after IsInterstitialLoaded returned true.
    void ShowInterstitialAd();
    bool IsRewardedLoaded();
    void ShowRewardedAd();

    static void Reflect(tf::TypeBuilder<AdmobMonetization>& t);

private:
    EcpmBasedAdmob* Tier(int index, const char* what) const;
};
