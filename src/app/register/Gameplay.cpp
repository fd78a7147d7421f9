/*
 * Adds nothing to the registry; the empty body answers RegisterGameComponents' call.
 */
#include "app/register/GameRegistration.h"
#include "platform/scene/Registry.h"

void RegisterGameplayComponents(tf::ComponentRegistry& /*registry*/) {}
