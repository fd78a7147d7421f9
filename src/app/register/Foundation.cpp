/*
 * Puts the foundation folder's single component type, DataVisualizer, into the registry it is
 * given.
 */
#include "app/register/GameRegistration.h"
#include "foundation/DataVisualizer.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterFoundationComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
}
