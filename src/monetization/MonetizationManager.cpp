/*
 * Turns a show request into at most one network's show call, chosen by the placement's text in the
 * shared record. Banner and rectangle requests pick their network directly, while interstitial and
 * rewarded ones share a router that tries the other network when the first has nothing ready. Hide
 * and destroy requests skip the gates, so an ad on screen can still be removed once the connection
 * drops or RemoveAds is set. A rewarded request also stores its callback, which
 * RewardedVideoComplete runs later.
 */
#include "monetization/MonetizationManager.h"

#include "foundation/AndroidNativeX.h"
#include "monetization/MonetizationConstants.h"
#include "platform/core/Application.h"

namespace {

bool Offline() { return tf::Application::InternetReachability() == tf::NetworkReachability::NotReachable; }

}  // namespace

void MonetizationManager::Reflect(tf::TypeBuilder<MonetizationManager>& t) {
    t.Field("AdmobAds", &MonetizationManager::AdmobAds);
    t.Field("ZevraAds", &MonetizationManager::ZevraAds);
    t.Field("APICheck", &MonetizationManager::APICheck);
    t.Field("SData", &MonetizationManager::SData);
    t.Method("IntializeAds", &MonetizationManager::IntializeAds);
    t.Method("ShowBanner", &MonetizationManager::ShowBanner);
    t.Method("HideBanner", &MonetizationManager::HideBanner);
    t.Method("DestroyBanner", &MonetizationManager::DestroyBanner);
    t.Method("ShowMrec", &MonetizationManager::ShowMrec);
    t.Method("HideMrec", &MonetizationManager::HideMrec);
    t.Method("DestroyMrec", &MonetizationManager::DestroyMrec);
    t.Method("ShowInterstitial", &MonetizationManager::ShowInterstitial);
    t.Method("RewardedVideoComplete", &MonetizationManager::RewardedVideoComplete);
}

void MonetizationManager::IntializeAds() {
    if (AdmobAds) AdmobAds->Init();
    if (ZevraAds) ZevraAds->Init();
}

// Nothing is remembered between requests, so a changed connection or a newly stored flag takes
// effect at the next one.
bool MonetizationManager::Gated() const { return Offline() || MonetizationConstants::RemoveAds() || IsChinaMobile(); }

void MonetizationManager::ShowBanner(bool forceReset) {
    if (Gated() || !SData) return;
    // UpdatePending overrides BannerData. There is no fallback here: with "Admob" configured and
    // AdmobAds unset, no banner is requested.
    if (SData->UpdatePending || SData->BannerData == "Zevra") {
        if (ZevraAds) ZevraAds->ShowBannerAd();
    } else if (SData->BannerData == "Admob") {
        if (AdmobAds) AdmobAds->ShowBannerAd(forceReset);
    }
}

void MonetizationManager::HideBanner() {
    if (AdmobAds) AdmobAds->HideBanner();
    if (ZevraAds) ZevraAds->HideBanner();
}

void MonetizationManager::DestroyBanner() {
    if (AdmobAds) AdmobAds->DestroyBanner();
    if (ZevraAds) ZevraAds->HideBanner();
}

void MonetizationManager::ShowMrec(bool forceReset) {
    // This placement has no secondary counterpart, so a pending update drops the request instead
    // of redirecting it.
    if (Gated() || !SData || SData->UpdatePending) return;
    if (SData->MrecData == "Admob" && AdmobAds) AdmobAds->ShowMrecAd(forceReset);
}

void MonetizationManager::HideMrec() {
    if (AdmobAds) AdmobAds->HideMrec();
}

void MonetizationManager::DestroyMrec() {
    if (AdmobAds) AdmobAds->DestroyMrec();
}

// SData must be set, which both callers check first. The callables dereference the network
// references unchecked, so they may run only behind the null tests in the two lambdas below.
template <class PrimaryLoaded, class PrimaryShow, class SecondaryReady, class SecondaryShow>
void MonetizationManager::RouteFullScreen(const std::string& field, PrimaryLoaded primaryLoaded,
                                          PrimaryShow primaryShow, SecondaryReady secondaryReady,
                                          SecondaryShow secondaryShow) {
    // Each readiness query is made only when reached: the primary one starts loads as it goes.
    auto primary = [&] {
        // False means that nothing was shown and the other network may be tried; true means only
        // that the show call was made.
        if (!AdmobAds || !primaryLoaded()) return false;
        primaryShow();
        return true;
    };
    auto secondary = [&] {
        if (!ZevraAds || !secondaryReady()) return false;
        secondaryShow();
        return true;
    };
    // With field "Admob", no primary ad loaded and a secondary one ready, primary() returns false
    // and secondary() shows its ad. While UpdatePending is set, primary() is not reached, so its
    // query starts no loads. Text matching neither name exactly, "admob" for instance, shows
    // nothing.
    if (SData->UpdatePending) {
        secondary();
    } else if (field == "Admob") {
        if (!primary()) secondary();
    } else if (field == "Zevra") {
        if (!secondary()) primary();
    }
}

void MonetizationManager::ShowInterstitial() {
    if (Gated() || !SData) return;
    RouteFullScreen(
        SData->InterstitialData, [&] { return AdmobAds->IsInterstitialLoaded(); },
        [&] { AdmobAds->ShowInterstitialAd(); }, [&] { return ZevraAds->IsInterstitialReady(); },
        [&] { ZevraAds->ShowInterstitialAd(); });
}

void MonetizationManager::ShowRewarded(std::function<void()> onComplete) {
    if (Offline()) {
        Korvo::Utils::AndroidNativeX::ShowToast("Internet connectivity is required!", true);
        return;
    }
    // Stored before routing, so it replaces the earlier callback even when no ad turns out to be
    // ready.
    onRewardComplete = std::move(onComplete);
    if (!SData) return;
    // Here the device check leads to the secondary network, whereas in Gated it refuses the
    // request.
    if (SData->UpdatePending || IsChinaMobile()) {
        if (ZevraAds && ZevraAds->IsRewardedReady()) ZevraAds->ShowRewardedAd();
        return;
    }
    RouteFullScreen(
        SData->RewardedData, [&] { return AdmobAds->IsRewardedLoaded(); }, [&] { AdmobAds->ShowRewardedAd(); },
        [&] { return ZevraAds->IsRewardedReady(); }, [&] { ZevraAds->ShowRewardedAd(); });
}

void MonetizationManager::RewardedVideoComplete() {
    if (!onRewardComplete) return;
    // Assigning onRewardComplete during the call would otherwise destroy the function object that
    // is still running.
    const auto callback = onRewardComplete;  // the callback may start another rewarded request
    callback();
}
