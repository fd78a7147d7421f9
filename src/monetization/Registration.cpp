/*
 * Registers CheckForAPI directly and hands the same registry to RegisterAdComponents for the ad
 * components.
 */
#include "monetization/Registration.h"
#include "monetization/AdComponents.h"
#include "monetization/CheckForAPI.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterMonetizationComponents(tf::ComponentRegistry& registry) {
    registry.Register<CheckForAPI>();
    RegisterAdComponents(registry);
}
