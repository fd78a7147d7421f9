/*
 * Loads, shows and replaces the ads of one tier through the primary SDK. Interstitial and rewarded
 * ads are requested ahead by Init, checked through the two loaded queries and requested again once
 * closed, while the banner and rectangle views are made on first show and kept until destroyed.
 * SDK events hop to the main thread through Post; there a failed view is passed to the controller
 * and a reward to the façade's callback.
 */
#include "monetization/EcpmBasedAdmob.h"

#include "monetization/AdmobMonetization.h"
#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"

namespace {

// The weak pointer lets a handler run after the SDK object is gone; the action is then dropped
// rather than run on the calling thread.
void Post(const std::weak_ptr<tf::PrimaryAdSdk>& sdk, std::function<void()> action) {
    if (auto s = sdk.lock()) s->PostToMainThread(std::move(action));
}

}  // namespace

void EcpmBasedAdmob::Reflect(tf::TypeBuilder<EcpmBasedAdmob>& t) {
    t.Field("m_InterstitialID", &EcpmBasedAdmob::m_InterstitialID);
    t.Field("m_RewardedID", &EcpmBasedAdmob::m_RewardedID);
    t.Field("m_BannerID", &EcpmBasedAdmob::m_BannerID);
    t.Field("m_MrecID", &EcpmBasedAdmob::m_MrecID);
    t.Field("bannerPos", &EcpmBasedAdmob::bannerPos);
    t.Field("mrecPos", &EcpmBasedAdmob::mrecPos);
    t.Field("SData", &EcpmBasedAdmob::SData);
}

void EcpmBasedAdmob::Init(bool testAds) {
    // Stored before the requests, which read it to choose between the test unit and the tier's
    // own.
    m_TestAds = testAds;
    RequestInterstitial();
    RequestRewarded();
}

tf::AdRequest EcpmBasedAdmob::CreateAdRequest() const {
    return tf::AdRequest::Builder().AddExtra("npa", MonetizationConstants::PersonalizedAds() ? "0" : "1").Build();
}

void EcpmBasedAdmob::RequestInterstitial() {
    // Tested before Destroy, so a refused request leaves the current ad in place.
    if (!SData || SData->UpdatePending) return;
    if (interstitialAd) interstitialAd->Destroy();
    const auto sdk = tf::PrimaryAdSdk::Current();
    interstitialAd = sdk->CreateInterstitial(m_TestAds ? TestInterstitialUnit : m_InterstitialID);
    // Subscribed before Load, so the handler is in place before the ad can raise an event.
    interstitialAd->OnAdClosed.Subscribe(
        [weak = std::weak_ptr(sdk), tier = tf::Ref<EcpmBasedAdmob>(this)] { OnInterstitialClosed(weak, tier); });
    interstitialAd->Load(CreateAdRequest());
}

void EcpmBasedAdmob::RequestRewarded() {
    if (!SData || SData->UpdatePending) return;
    const auto sdk = tf::PrimaryAdSdk::Current();
    // The previous object is replaced, not destroyed.
    rewardedVideo = sdk->CreateRewarded(m_TestAds ? TestRewardedUnit : m_RewardedID);
    rewardedVideo->OnUserEarnedReward.Subscribe([weak = std::weak_ptr(sdk)] { OnRewardedComplete(weak); });
    rewardedVideo->OnAdClosed.Subscribe(
        [weak = std::weak_ptr(sdk), tier = tf::Ref<EcpmBasedAdmob>(this)] { OnRewardedClosed(weak, tier); });
    rewardedVideo->Load(CreateAdRequest());
}

bool EcpmBasedAdmob::IsInterstitialLoaded() {
    if (interstitialAd && interstitialAd->IsLoaded()) return true;
    // A false answer is not a plain query: it also replaces the current ad, even one still
    // loading. Ask when an ad is about to be shown, not every frame.
    RequestInterstitial();
    return false;
}

void EcpmBasedAdmob::ShowInterstitialAd() {
    if (interstitialAd) interstitialAd->Show();
}

bool EcpmBasedAdmob::IsRewardedLoaded() {
    if (rewardedVideo && rewardedVideo->IsLoaded()) return true;
    RequestRewarded();
    return false;
}

void EcpmBasedAdmob::ShowRewardedAd() {
    if (rewardedVideo) rewardedVideo->Show();
}

void EcpmBasedAdmob::ShowBannerAd() {
    if (adaptiveBanner) {
        adaptiveBanner->Show();  // whether or not it ever loaded: no second load until it is destroyed
        return;
    }
    // Reached on the first show and again after DestroyBanner; a view that was only hidden takes
    // the branch above.
    const auto sdk = tf::PrimaryAdSdk::Current();
    adaptiveBanner = sdk->CreateBanner(m_TestAds ? TestBannerUnit : m_BannerID, tf::AdArea::BannerSize(), bannerPos);
    adaptiveBanner->OnAdFailedToLoad.Subscribe(
        [weak = std::weak_ptr(sdk)](const std::string&) { AdaptiveBanner_OnAdFailedToLoad(weak); });
    adaptiveBanner->Load(CreateAdRequest());  // the SDK shows a new view once it has loaded
}

void EcpmBasedAdmob::HideBanner() {
    if (adaptiveBanner) adaptiveBanner->Hide();
}

void EcpmBasedAdmob::DestroyBanner() {
    if (!adaptiveBanner) return;
    adaptiveBanner->Destroy();
    // Clearing the pointer is what lets the next ShowBannerAd build and load a fresh view.
    adaptiveBanner.reset();
}

void EcpmBasedAdmob::ShowMrecAd() {
    if (mrecBanner) {
        mrecBanner->Show();
        return;
    }
    const auto sdk = tf::PrimaryAdSdk::Current();
    // In test mode the rectangle shares the banner's test unit; the fixed 300 by 250 size is what
    // sets it apart.
    mrecBanner = sdk->CreateBanner(m_TestAds ? TestBannerUnit : m_MrecID, tf::AdSize::Fixed(300, 250), mrecPos);
    mrecBanner->OnAdFailedToLoad.Subscribe(
        [weak = std::weak_ptr(sdk)](const std::string&) { MrecBanner_OnAdFailedToLoad(weak); });
    mrecBanner->Load(CreateAdRequest());
}

void EcpmBasedAdmob::HideMrec() {
    if (mrecBanner) mrecBanner->Hide();
}

void EcpmBasedAdmob::DestroyMrec() {
    if (!mrecBanner) return;
    mrecBanner->Destroy();
    mrecBanner.reset();
}

namespace {

// Called inside the posted actions, so the lookup happens on the main thread and finds the
// controller of that moment, or null when the façade or its controller is absent.
AdmobMonetization* Controller() {
    MonetizationManager* manager = MonetizationManager::Instance();
    return manager ? manager->AdmobAds.Get() : nullptr;
}

}  // namespace

void EcpmBasedAdmob::AdaptiveBanner_OnAdFailedToLoad(const std::weak_ptr<tf::PrimaryAdSdk>& sdk) {
    Post(sdk, [] {
        if (AdmobMonetization* admob = Controller()) admob->OnBannerLoadFailed();
    });
}

void EcpmBasedAdmob::MrecBanner_OnAdFailedToLoad(const std::weak_ptr<tf::PrimaryAdSdk>& sdk) {
    Post(sdk, [] {
        if (AdmobMonetization* admob = Controller()) admob->OnMrecLoadFailed();
    });
}

void EcpmBasedAdmob::OnInterstitialClosed(const std::weak_ptr<tf::PrimaryAdSdk>& sdk, tf::Ref<EcpmBasedAdmob> tier) {
    Post(sdk, [tier] {
        // The tier may have been destroyed between the event and this action, so the reference is
        // tested here. A closed interstitial has been used up, hence the new request.
        if (tier) tier->RequestInterstitial();
    });
}

// Earning and closing are separate events: an ad closed early reaches only OnRewardedClosed, which
// reloads without paying a reward.
void EcpmBasedAdmob::OnRewardedComplete(const std::weak_ptr<tf::PrimaryAdSdk>& sdk) {
    Post(sdk, [] {
        MonetizationManager* manager = MonetizationManager::Instance();
        if (!manager || !manager->onRewardComplete) return;
        // A copy: the callback may ask for the next rewarded ad, which replaces the stored one.
        const auto callback = manager->onRewardComplete;
        callback();
    });
}

void EcpmBasedAdmob::OnRewardedClosed(const std::weak_ptr<tf::PrimaryAdSdk>& sdk, tf::Ref<EcpmBasedAdmob> tier) {
    Post(sdk, [tier] {
        if (tier) tier->RequestRewarded();
    });
}
