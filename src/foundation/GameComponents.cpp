/*
 * Tells the component registry about the game layer's types, one by one for single classes and
 * through helper functions for the ad, look, tween and orbit groups. All of them write into the
 * one registry passed in, and no component is created here.
 */
#include "foundation/GameComponents.h"

#include "audio/AddSourceInLibrary.h"
#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "creatures/ParticleSystemX.h"
#include "creatures/TestScript.h"
#include "creatures/TurtleAnimControll.h"
#include "foundation/DataVisualizer.h"
#include "frontend/FPSCounterX.h"
#include "frontend/TweenComponents.h"
#include "monetization/AdComponents.h"
#include "monetization/CheckForAPI.h"
#include "platform/scene/Registry.h"
#include "player/EnvironmentHandler.h"
#include "player/PlayerCenterPoint.h"
#include "player/SharkAnimHandler.h"
#include "player/SharkMouth.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchButton.h"
#include "player/TouchButtonFade.h"

// The registry is borrowed for the length of the call and must be alive before it.
void RegisterGameComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
    registry.Register<CheckForAPI>();
    registry.Register<AudioManager>();
    registry.Register<AddSourceInLibrary>();
    registry.Register<AudioClipSources>();
    registry.Register<ParticleSystemX>();
    registry.Register<TurtleAnimControll>();
    registry.Register<TestScript>();
    registry.Register<SharkMouth>();
    registry.Register<SharkAnimHandler>();
    registry.Register<PlayerCenterPoint>();
    registry.Register<TouchButton>();
    registry.Register<TouchButtonFade>();
    registry.Register<Korvo::Utils::FPSCounterX>();
    // The group helpers get the same registry, so their types end up beside those registered
    // above.
    RegisterAdComponents(registry);
    RegisterLookComponents(registry);
    RegisterFrontendTweenComponents(registry);
    RegisterOrbitComponents(registry);
}
