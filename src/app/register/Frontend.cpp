#include "app/register/GameRegistration.h"
#include "frontend/FPSCounterX.h"
#include "frontend/TweenComponents.h"
#include "platform/scene/Registry.h"

void RegisterFrontendComponents(tf::ComponentRegistry& registry) {
    registry.Register<Korvo::Utils::FPSCounterX>();
    RegisterFrontendTweenComponents(registry);
}
