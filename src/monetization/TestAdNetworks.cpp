/*
 * Passes button presses on to the façade singleton and reports them by toast. The singleton is
 * fetched anew on each press, and when there is none the ad call is skipped. The two switches also
 * destroy the banner and the rectangle, so that the next show request is decided under the new
 * value.
 */
#include "monetization/TestAdNetworks.h"

#include "foundation/AndroidNativeX.h"
#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"

namespace {

using Korvo::Utils::AndroidNativeX;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

void TestAdNetworks::Reflect(tf::TypeBuilder<TestAdNetworks>& t) {
    t.Method("SwitchUpdatePending", &TestAdNetworks::SwitchUpdatePending);
    t.Method("SwitchPersonalizedAds", &TestAdNetworks::SwitchPersonalizedAds);
    t.Method("ShowBanner", &TestAdNetworks::ShowBanner);
    t.Method("ShowMREC", &TestAdNetworks::ShowMREC);
    t.Method("ShowInterstitial", &TestAdNetworks::ShowInterstitial);
    t.Method("ShowRewarded", &TestAdNetworks::ShowRewarded);
}

void TestAdNetworks::SwitchUpdatePending() {
    MonetizationManager* manager = MonetizationManager::Instance();
    if (!manager) return;
    bool value = false;
    // The chained assignment flips the shared record and keeps the result for the toast: from the
    // default true, the first press gives "Update Pending : False". With no record, nothing
    // changes and the toast also says False.
    if (manager->SData) value = manager->SData->UpdatePending = !manager->SData->UpdatePending;
    manager->DestroyBanner();
    manager->DestroyMrec();
    AndroidNativeX::ShowToast(std::string("Update Pending : ") + TrueFalse(value), false);
}

void TestAdNetworks::SwitchPersonalizedAds() {
    const bool value = !MonetizationConstants::PersonalizedAds();
    // Stored even when there is no façade. The secondary network reads this flag only in its Init,
    // so the switch alone does not reach it.
    MonetizationConstants::SetPersonalizedAds(value);
    if (MonetizationManager* manager = MonetizationManager::Instance()) {
        manager->DestroyBanner();
        manager->DestroyMrec();
    }
    AndroidNativeX::ShowToast(std::string("PersonalizedAds : ") + TrueFalse(value), false);
}

void TestAdNetworks::ShowBanner() {
    if (MonetizationManager* manager = MonetizationManager::Instance()) manager->ShowBanner(false);
    AndroidNativeX::ShowToast("Calling Banner", false);
}

void TestAdNetworks::ShowMREC() {
    if (MonetizationManager* manager = MonetizationManager::Instance()) manager->ShowMrec(false);
    AndroidNativeX::ShowToast("Calling MREC", false);
}

void TestAdNetworks::ShowInterstitial() {
    if (MonetizationManager* manager = MonetizationManager::Instance()) manager->ShowInterstitial();
    AndroidNativeX::ShowToast("Calling Interstitial", false);
}

void TestAdNetworks::ShowRewarded() {
    // Shown before the request, so the façade's offline toast or the reward toast comes after it.
    AndroidNativeX::ShowToast("Calling Rewarded", false);
    // The lambda captures nothing, so it stays valid in the façade even after this panel is
    // destroyed.
    if (MonetizationManager* manager = MonetizationManager::Instance())
        manager->ShowRewarded([] { AndroidNativeX::ShowToast("User has been Rewarded", true); });
}
