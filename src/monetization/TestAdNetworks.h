#pragma once
// The ad test panel: each operation is bound to a button, calls the façade and confirms the call
// with a toast (the façade's gates still apply, so a press may show nothing).

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class TestAdNetworks : public tf::Component {
    TF_COMPONENT(TestAdNetworks)
public:
    /// Inverts UpdatePending of the shared configuration (in memory only).
    void SwitchUpdatePending();
    /// Inverts the stored PersonalizedAds flag.
    void SwitchPersonalizedAds();
    void ShowBanner();
    void ShowMREC();
    void ShowInterstitial();
    void ShowRewarded();

    static void Reflect(tf::TypeBuilder<TestAdNetworks>& t);
};
