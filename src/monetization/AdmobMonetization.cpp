/*
 * Spreads each ad placement over a list of tiers and remembers, per placement, which tier is in
 * use. For interstitial and rewarded ads a query scans from tier 0 and stores the first loaded
 * one, and the show call uses that index, so the query has to come first. Banners and medium
 * rectangles need no query: a failed load moves their index on and shows the next tier. Show calls
 * reach their tier through Tier, which turns a bad index or an empty slot into a log entry.
 */
#include "monetization/AdmobMonetization.h"

#include "foundation/AndroidNativeX.h"
#include "monetization/AdmobLogs.h"
#include "platform/core/Log.h"

void AdmobMonetization::Reflect(tf::TypeBuilder<AdmobMonetization>& t) {
    t.Field("TestAds", &AdmobMonetization::TestAds);
    t.Field("ecpmAdmob", &AdmobMonetization::ecpmAdmob);
    t.Method("Init", &AdmobMonetization::Init);
    t.Method("RequestAds", &AdmobMonetization::RequestAds);
}

// Also catches the starting index of -1, so showing an interstitial or rewarded ad before any
// successful query logs an error and does nothing.
EcpmBasedAdmob* AdmobMonetization::Tier(int index, const char* what) const {
    if (index >= 0 && static_cast<size_t>(index) < ecpmAdmob.size())
        if (EcpmBasedAdmob* tier = ecpmAdmob[static_cast<size_t>(index)].Get()) return tier;
    tf::Log::Error(std::string("ads: no primary-network tier ") + std::to_string(index) + " for the " + what, this);
    return nullptr;
}

void AdmobMonetization::Init() {
    const auto sdk = tf::PrimaryAdSdk::Current();
    // The callback holds the SDK weakly so as not to keep it alive, and the component by Ref,
    // which is tested only on the main thread; if either is gone by then, no ads are requested.
    sdk->Initialize([weak = std::weak_ptr(sdk), self = tf::Ref<AdmobMonetization>(this)] {
        if (auto s = weak.lock())
            s->PostToMainThread([self] {
                if (self) self->RequestAds();
            });
    });
}

void AdmobMonetization::RequestAds() {
    for (auto& tier : ecpmAdmob) {
        if (!tier) continue;
        // Must precede the requests, since a tier picks its test or real unit at the moment it
        // creates the ad object.
        tier->m_TestAds = TestAds;
        tier->RequestInterstitial();
        tier->RequestRewarded();
    }
}

void AdmobMonetization::ShowBannerAd(bool forceReset) {
    if (forceReset) {
        bannerIndex = 0;
        // Existing views have to go, or tier 0 would only show its old view again instead of
        // loading a new one.
        for (auto& tier : ecpmAdmob)
            if (tier) tier->DestroyBanner();
    }
    if (EcpmBasedAdmob* tier = Tier(bannerIndex, "banner")) tier->ShowBannerAd();
}

void AdmobMonetization::HideBanner() {
    for (auto& tier : ecpmAdmob)
        if (tier) tier->HideBanner();
}

void AdmobMonetization::DestroyBanner() {
    for (auto& tier : ecpmAdmob)
        if (tier) tier->DestroyBanner();
}

void AdmobMonetization::OnBannerLoadFailed() {
    if (AdmobLogs::LogsEnabled)
        Korvo::Utils::AndroidNativeX::ShowToast(std::to_string(bannerIndex) + " : Failed To Load Banner", true);
    // With three tiers the index runs 0, 1, 2 and back to 0. If tier 0 still has its view, the
    // call below shows it without starting another load.
    bannerIndex = bannerIndex < static_cast<int>(ecpmAdmob.size()) - 1 ? bannerIndex + 1 : 0;
    // Passing true here would put the index back to 0 and undo the step just made.
    ShowBannerAd(false);
}

void AdmobMonetization::ShowMrecAd(bool forceReset) {
    if (forceReset) {
        mrecIndex = 0;
        for (auto& tier : ecpmAdmob)
            if (tier) tier->DestroyMrec();
    }
    if (EcpmBasedAdmob* tier = Tier(mrecIndex, "medium rectangle")) tier->ShowMrecAd();
}

void AdmobMonetization::HideMrec() {
    for (auto& tier : ecpmAdmob)
        if (tier) tier->HideMrec();
}

void AdmobMonetization::DestroyMrec() {
    for (auto& tier : ecpmAdmob)
        if (tier) tier->DestroyMrec();
}

void AdmobMonetization::OnMrecLoadFailed() {
    if (AdmobLogs::LogsEnabled)
        Korvo::Utils::AndroidNativeX::ShowToast(std::to_string(mrecIndex) + " : Failed To Load MREC", true);
    // Counted apart from bannerIndex, so a failing rectangle never moves the banner to another
    // tier.
    mrecIndex = mrecIndex < static_cast<int>(ecpmAdmob.size()) - 1 ? mrecIndex + 1 : 0;
    ShowMrecAd(false);
}

bool AdmobMonetization::IsInterstitialLoaded() {
    for (size_t i = 0; i < ecpmAdmob.size(); ++i) {
        EcpmBasedAdmob* tier = ecpmAdmob[i].Get();
        // The scan stops at the first loaded tier: if tier 0 has nothing and tier 1 is loaded, the
        // index becomes 1 and tier 2 is not asked.
        if (!tier || !tier->IsInterstitialLoaded()) continue;
        if (AdmobLogs::LogsEnabled)
            Korvo::Utils::AndroidNativeX::ShowToast(std::to_string(i) + " : Interstitial Was Available!", true);
        interstitialIndex = static_cast<int>(i);
        return true;
    }
    // interstitialIndex keeps its earlier value here, so callers must go by the result and not by
    // the index.
    return false;
}

void AdmobMonetization::ShowInterstitialAd() {
    if (EcpmBasedAdmob* tier = Tier(interstitialIndex, "interstitial")) tier->ShowInterstitialAd();
}

bool AdmobMonetization::IsRewardedLoaded() {
    for (size_t i = 0; i < ecpmAdmob.size(); ++i) {
        EcpmBasedAdmob* tier = ecpmAdmob[i].Get();
        if (!tier || !tier->IsRewardedLoaded()) continue;
        if (AdmobLogs::LogsEnabled)
            Korvo::Utils::AndroidNativeX::ShowToast(std::to_string(i) + " : Rewarded Was Available!", true);
        rewardedIndex = static_cast<int>(i);
        return true;
    }
    // As with interstitials, a failed scan leaves rewardedIndex at its earlier value.
    return false;
}

void AdmobMonetization::ShowRewardedAd() {
    if (EcpmBasedAdmob* tier = Tier(rewardedIndex, "rewarded ad")) tier->ShowRewardedAd();
}
