#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers every component type of src/gameplay: a new component of this folder is listed here, next
/// to nothing but its neighbours.
void RegisterGameplayComponents(tf::ComponentRegistry& registry);
