/*
 * Fills one registry by handing it to the per-folder functions in turn, foundation first and
 * notifications last; it names no component type itself.
 */
#include "app/register/GameRegistration.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterGameComponents(tf::ComponentRegistry& registry) {
    RegisterFoundationComponents(registry);
    RegisterAudioComponents(registry);
    RegisterCreaturesComponents(registry);
    RegisterPlayerComponents(registry);
    RegisterFrontendComponents(registry);
    RegisterMonetizationComponents(registry);
    RegisterGameplayComponents(registry);
    RegisterNotificationsComponents(registry);
}
