#pragma once
// The ad façade: the one way into the ad networks. Each show request passes the gates (internet,
// ads removed, device check) and is routed by the remote configuration to the primary network
// (with its tiers) or the secondary one. A scene singleton that survives scene loads.

#include <functional>
#include <memory>

#include "foundation/SingletonX.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/CheckForAPI.h"
#include "monetization/ServerData.h"
#include "monetization/ZevraMonetization.h"

class MonetizationManager : public Korvo::Utils::SingletonX<MonetizationManager> {
    TF_COMPONENT(MonetizationManager)
public:
    tf::Ref<AdmobMonetization> AdmobAds;
    tf::Ref<ZevraMonetization> ZevraAds;
    tf::Ref<CheckForAPI> APICheck;
    /// The shared remote configuration, the same record the fetcher fills.
    std::shared_ptr<ServerData> SData;
    /// The reward callback of the latest rewarded request that found the internet; may be empty.
    std::function<void()> onRewardComplete;

    /// Starts the primary, then the secondary network.
    void IntializeAds();
    /// `forceReset` (primary network only) starts a new pass over the tiers from tier 0.
    void ShowBanner(bool forceReset);
    void HideBanner();
    /// Destroys the primary banners; the secondary banner is hidden.
    void DestroyBanner();
    void ShowMrec(bool forceReset);
    void HideMrec();
    void DestroyMrec();
    void ShowInterstitial();
    /// Not gated by RemoveAds; without internet it shows a toast and keeps the previous callback.
    void ShowRewarded(std::function<void()> onComplete);
    /// Invokes onRewardComplete if it is set (the callback stays).
    void RewardedVideoComplete();

    static void Reflect(tf::TypeBuilder<MonetizationManager>& t);

protected:
    void OnCreate() override { CreateInstance(true); }

private:
    bool Gated() const;
    bool IsChinaMobile() const { return APICheck && APICheck->IsChinaMobile(); }
    /// The table's routing of interstitial and rewarded requests, with `field` the placement's value.
    template <class PrimaryLoaded, class PrimaryShow, class SecondaryReady, class SecondaryShow>
    void RouteFullScreen(const std::string& field, PrimaryLoaded primaryLoaded, PrimaryShow primaryShow,
                         SecondaryReady secondaryReady, SecondaryShow secondaryShow);
};
