/*
 * Adds the fader and four tween types to a registry; RegisterFrontendComponents calls this, so a
 * tween type added here needs no change there.
 */
#include "frontend/TweenComponents.h"

#include "frontend/CameraFadeX.h"
#include "frontend/TweenImage.h"
#include "frontend/TweenPosition.h"
#include "frontend/TweenRotation.h"
#include "frontend/TweenScale.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterFrontendTweenComponents(tf::ComponentRegistry& registry) {
    registry.Register<Korvo::Utils::CameraFadeX>();
    registry.Register<TweenPosition>();
    registry.Register<TweenRotation>();
    registry.Register<TweenScale>();
    registry.Register<TweenImage>();
}
