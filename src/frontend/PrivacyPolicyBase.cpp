#include "frontend/PrivacyPolicyBase.h"

#include "frontend/OpenLink.h"
#include "monetization/MonetizationConstants.h"
#include "monetization/MonetizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Application.h"

void PrivacyPolicyBase::Reflect(tf::TypeBuilder<PrivacyPolicyBase>& t) { ReflectBase(t); }

void PrivacyPolicyBase::OnStart() {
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
    if (PolicyPanel) PolicyPanel->SetActive(false);
    if (MonetizationManager* ads = MonetizationManager::Instance()) ads->IntializeAds();
}
