#include "foundation/GameComponents.h"

#include "platform/scene/Registry.h"

void RegisterGameComponents(tf::ComponentRegistry& registry) {
    (void)registry;  // each game area adds its component types here as they are built
}
