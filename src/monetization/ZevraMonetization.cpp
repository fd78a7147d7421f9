/*
 * Drives the secondary ad SDK and listens to its events. Init chooses the SDK instance and
 * registers this object with it, and later calls go to that same instance. When a show finishes,
 * the façade is reached through its singleton to run the stored reward callback. Quitting,
 * destruction and the destructor all end in Unregister.
 */
#include "monetization/ZevraMonetization.h"

#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"

void ZevraMonetization::Reflect(tf::TypeBuilder<ZevraMonetization>& t) {
    t.Field("TestAds", &ZevraMonetization::TestAds);
    t.Field("GameID", &ZevraMonetization::GameID);
    t.Field("bannerPos", &ZevraMonetization::bannerPos);
    t.Method("Init", &ZevraMonetization::Init);
    t.Method("ShowBannerAd", &ZevraMonetization::ShowBannerAd);
    t.Method("HideBanner", &ZevraMonetization::HideBanner);
}

ZevraMonetization::~ZevraMonetization() { Unregister(); }

// Prefers the instance chosen by Init, even if Current() should later return another; before Init
// it falls back to the current one.
tf::SecondaryAdSdk& ZevraMonetization::Sdk() { return m_Registered ? *m_Registered : *tf::SecondaryAdSdk::Current(); }

void ZevraMonetization::Init() {
    // Drops any earlier registration, so a second Init does not leave this object registered
    // twice.
    Unregister();
    m_Registered = tf::SecondaryAdSdk::Current();
    m_Registered->AddListener(this);
    // Read once: a later change reaches this network at the next start of the application.
    tf::SecondaryMetaData gdpr("gdpr");
    gdpr.Set("consent", MonetizationConstants::PersonalizedAds() ? "true" : "false");
    // Passed before Initialize, so the consent is already in place when the SDK starts.
    m_Registered->SetMetaData(gdpr);
    m_Registered->Initialize(GameID, TestAds, true);
}

void ZevraMonetization::ShowBannerAd() { StartRoutine(ShowBannerWhenReady()); }

// The loop tests before it waits, so an initialised SDK is asked for the banner without delay.
tf::Routine ZevraMonetization::ShowBannerWhenReady() {
    Sdk().SetBannerPosition(bannerPos);
    while (!Sdk().IsInitialized()) co_await tf::WaitRealSeconds{0.5f};
    Sdk().ShowBanner(BannerPlacementId);
}

void ZevraMonetization::HideBanner() { Sdk().HideBanner(); }
bool ZevraMonetization::IsInterstitialReady() { return Sdk().IsReady(InterstitialPlacementId); }
void ZevraMonetization::ShowInterstitialAd() { Sdk().Show(InterstitialPlacementId); }
bool ZevraMonetization::IsRewardedReady() { return Sdk().IsReady(RewardedPlacementId); }
void ZevraMonetization::ShowRewardedAd() { Sdk().Show(RewardedPlacementId); }

// Readiness is asked for through IsReady when needed, so these events require no bookkeeping.
void ZevraMonetization::OnAdsReady(const std::string&) {}
void ZevraMonetization::OnAdsError(const std::string&) {}
void ZevraMonetization::OnAdsStart(const std::string&) {}

void ZevraMonetization::OnAdsFinish(const std::string&, tf::ShowResult result) {
    if (result != tf::ShowResult::Finished) return;
    if (MonetizationManager* manager = MonetizationManager::Instance()) manager->RewardedVideoComplete();
}

void ZevraMonetization::OnQuit() { Unregister(); }
// Also when destroyed without quitting: the SDK must never call a listener that is gone.
void ZevraMonetization::OnDestroy() { Unregister(); }

// Clearing the pointer makes repeated calls do nothing. Holding it until then keeps the SDK alive
// for the removal.
void ZevraMonetization::Unregister() {
    if (m_Registered) m_Registered->RemoveListener(this);
    m_Registered.reset();
}
