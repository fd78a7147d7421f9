/*
 * Puts the frontend's component types into the registry it is given: the frame counter, then the
 * splash, menu, level selection and loading handlers with their panel, back key and settings. The
 * tween types are added by a helper of their own, called straight after the counter.
 */
#include "app/register/GameRegistration.h"
#include "frontend/FPSCounterX.h"
#include "frontend/LevelSelectionHandler.h"
#include "frontend/LoadingHandler.h"
#include "frontend/MainMenuHandler.h"
#include "frontend/MenuBackKey.h"
#include "frontend/MenuPanel.h"
#include "frontend/MenuSettings.h"
#include "frontend/ModeSelectionHandler.h"
#include "frontend/SplashLoading.h"
#include "frontend/TweenComponents.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterFrontendComponents(tf::ComponentRegistry& registry) {
    registry.Register<Korvo::Utils::FPSCounterX>();
    RegisterFrontendTweenComponents(registry);
    registry.Register<PrivacyPolicyBase>();
    registry.Register<SplashLoading>();
    registry.Register<MainMenuHandler>();
    registry.Register<ModeSelectionHandler>();
    registry.Register<LevelSelectionHandler>();
    registry.Register<LoadingHandler>();
    registry.Register<MenuPanel>();
    registry.Register<MenuBackKey>();
    registry.Register<MenuSettings>();
}
