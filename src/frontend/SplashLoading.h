#pragma once
// The splash: after the consent question, loads the main menu behind a bar that fills in six
// seconds of game time, however fast the load is, with a banner and a medium rectangle shown
// from the moment the bar passes 0.2 until just before the menu appears.

#include <memory>

#include "frontend/PrivacyPolicyBase.h"
#include "platform/core/Routine.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Image.h"

class SplashLoading : public PrivacyPolicyBase {
    TF_COMPONENT(SplashLoading)
public:
    static constexpr float BarSeconds = 6.0f;
    static constexpr float AdsAt = 0.2f;

    /// The loading panel, inactive until loading begins.
    tf::Ref<tf::SceneObject> LoadingPanel;
    /// The bar: its fill amount shows the progress.
    tf::Ref<tf::Image> loadingImg;

    void PolicyAlreadyAccepted() override;
    tf::Routine LoadMainMenu();

    static void Reflect(tf::TypeBuilder<SplashLoading>& t);

protected:
    void OnCreate() override;

private:
    std::shared_ptr<tf::SceneLoad> operation;
    bool adsFlag = false;
    float fill = 0;
};
