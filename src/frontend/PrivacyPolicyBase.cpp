/*
 * Settles the consent question at start or by a button, and both ways end in
 * PolicyAlreadyAccepted. That method is virtual, so a derived screen continues from there with its
 * own work.
 */
#include "frontend/PrivacyPolicyBase.h"

#include "frontend/OpenLink.h"
#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Log.h"

void PrivacyPolicyBase::Reflect(tf::TypeBuilder<PrivacyPolicyBase>& t) { ReflectBase(t); }

// Each name brings its own leading space, so the list can follow the colon in the error line
// directly.
void PrivacyPolicyBase::CollectMissing(std::string& missing) const {
    if (!PolicyPanel) missing += " PolicyPanel";
}

bool PrivacyPolicyBase::CheckSettings() const {
    std::string missing;
    CollectMissing(missing);
    if (missing.empty()) return true;
    tf::Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().Name() + "\": setting not set:" + missing, this);
    return false;
}

void PrivacyPolicyBase::OnStart() {
    // A missing setting ends the start here: no question is shown and no ads are started.
    if (!CheckSettings()) return;
    if (!MonetizationConstants::PolicyAccepted()) {
        PolicyPanel->SetActive(true);
        return;
    }
    PolicyPanel->SetActive(false);
    PolicyAlreadyAccepted();
}

// Both buttons can be clicked in one frame (two fingers): only the first answer counts, so the
// networks and the loading start once.
void PrivacyPolicyBase::Accept() {
    if (m_Answered) return;
    // Both flags are set before the networks start, so the answer is already in place by then.
    MonetizationConstants::SetPolicyAccepted(true);
    MonetizationConstants::SetPersonalizedAds(true);
    PolicyAlreadyAccepted();
}

void PrivacyPolicyBase::Decline() {
    if (m_Answered) return;
    MonetizationConstants::SetPolicyAccepted(true);
    MonetizationConstants::SetPersonalizedAds(false);
    PolicyAlreadyAccepted();
}

void PrivacyPolicyBase::VisitWebsite() { OpenLink(MonetizationConstants::PrivacyPolicyLink()); }

void PrivacyPolicyBase::PolicyAlreadyAccepted() {
    m_Answered = true;
    // Tested again because a button may call this even after the start failed its settings check.
    if (PolicyPanel) PolicyPanel->SetActive(false);
    if (MonetizationManager* ads = MonetizationManager::Instance()) ads->IntializeAds();
}
