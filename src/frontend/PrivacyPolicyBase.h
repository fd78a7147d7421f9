#pragma once
// The consent question: shown once, until the player answers Accept or Decline; either answer
// marks the question answered and starts the ad networks. Declining only turns personalised ads off.

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

class PrivacyPolicyBase : public tf::Component {
    TF_COMPONENT(PrivacyPolicyBase)
public:
    /// The consent panel with the Accept, Decline and website buttons.
    tf::Ref<tf::SceneObject> PolicyPanel;

    void Accept();
    void Decline();
    /// Opens the privacy-policy page; the panel stays up and no flag changes.
    void VisitWebsite();
    /// The question is settled: hides the panel and starts the ad networks.
    virtual void PolicyAlreadyAccepted();

    static void Reflect(tf::TypeBuilder<PrivacyPolicyBase>& t);

protected:
    void OnStart() override;

    template <class T>
    static void ReflectBase(tf::TypeBuilder<T>& t) {
        t.Field("PolicyPanel", &T::PolicyPanel).Required();
        t.Method("Accept", &T::Accept);
        t.Method("Decline", &T::Decline);
        t.Method("VisitWebsite", &T::VisitWebsite);
    }

private:
    bool m_Answered = false;
};
