/*
 * Enters the player's component types in the given registry, some directly and the rest through
 * two helpers.
 */
#include "player/Registration.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/EnvironmentHandler.h"
#include "player/PlayerCenterPoint.h"
#include "player/PlayerMovement.h"
#include "player/SharkAnimHandler.h"
#include "player/SharkMouth.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "player/TouchButton.h"
#include "player/TouchButtonFade.h"

void RegisterPlayerComponents(tf::ComponentRegistry& registry) {
    registry.Register<SharkMouth>();
    registry.Register<SharkAnimHandler>();
    registry.Register<PlayerCenterPoint>();
    registry.Register<PlayerMovement>();
    registry.Register<TouchButton>();
    registry.Register<TouchButtonFade>();
    // Also brings in CameraSurfaceDetection, so a new look component belongs in that helper and
    // needs no line here.
    RegisterLookComponents(registry);
    RegisterOrbitComponents(registry);
}
