/*
 * Registers the single foundation component, which sits in the DataManagementX namespace.
 */
#include "app/register/GameRegistration.h"
#include "foundation/DataVisualizer.h"
#include "platform/scene/Registry.h"

void RegisterFoundationComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
}
