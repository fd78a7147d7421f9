/*
 * Hands the folder's component types to a registry, one call for each type, with the tween types
 * delegated to a function of their own.
 */
#include "frontend/Registration.h"
#include "frontend/ButtonLooks.h"
#include "frontend/CanvasFit.h"
#include "frontend/FPSCounterX.h"
#include "frontend/LevelCards.h"
#include "frontend/LevelSelectionHandler.h"
#include "frontend/LoadingHandler.h"
#include "frontend/LockedEntries.h"
#include "frontend/MainMenuHandler.h"
#include "frontend/MenuBackKey.h"
#include "frontend/MenuPanel.h"
#include "frontend/MenuSettings.h"
#include "frontend/ModeSelectionHandler.h"
#include "frontend/SplashLoading.h"
#include "frontend/TweenComponents.h"
#include "frontend/UprightLayout.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterFrontendComponents(tf::ComponentRegistry& registry) {
    registry.Register<Korvo::Utils::FPSCounterX>();
    // Covers the screen fader as well as the tweens, so their headers are not needed here.
    RegisterFrontendTweenComponents(registry);
    // Registered beside SplashLoading, which derives from it; its header arrives through that
    // class's header.
    registry.Register<PrivacyPolicyBase>();
    registry.Register<SplashLoading>();
    registry.Register<MainMenuHandler>();
    registry.Register<ModeSelectionHandler>();
    registry.Register<LevelSelectionHandler>();
    registry.Register<LevelCards>();
    registry.Register<ButtonLook>();
    registry.Register<ButtonLooks>();
    registry.Register<CanvasFit>();
    registry.Register<UprightLayout>();
    registry.Register<LockedEntries>();
    // LockedEntries adds this one from code at start, yet it is listed like the types around it.
    registry.Register<LockedPress>();
    registry.Register<LoadingHandler>();
    registry.Register<MenuPanel>();
    registry.Register<MenuBackKey>();
    registry.Register<MenuSettings>();
}
