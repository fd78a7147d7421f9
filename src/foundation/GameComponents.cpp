#include "foundation/GameComponents.h"

#include "foundation/DataVisualizer.h"
#include "monetization/CheckForAPI.h"
#include "platform/scene/Registry.h"

void RegisterGameComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
    registry.Register<CheckForAPI>();
}
