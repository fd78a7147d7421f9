/*
 * Makes the foundation layer's DataVisualizer component known to the given registry.
 */
#include "foundation/Registration.h"
#include "foundation/DataVisualizer.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterFoundationComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
}
