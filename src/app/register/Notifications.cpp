/*
 * Leaves the registry unchanged; the empty body answers RegisterGameComponents' call.
 */
#include "app/register/GameRegistration.h"
#include "platform/scene/Registry.h"

void RegisterNotificationsComponents(tf::ComponentRegistry& /*registry*/) {}
