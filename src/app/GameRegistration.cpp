/*
 * Fills the caller's registry by passing it to one registration function per game folder in turn,
 * foundation first and notifications last. It keeps no state of its own, so the result depends
 * only on the registry handed in.
 */
#include "app/GameRegistration.h"

#include "foundation/Registration.h"
#include "audio/Registration.h"
#include "creatures/Registration.h"
#include "player/Registration.h"
#include "frontend/Registration.h"
#include "monetization/Registration.h"
#include "gameplay/Registration.h"
#include "notifications/Registration.h"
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
