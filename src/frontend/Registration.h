#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers every component type of src/frontend: a new component of this folder is listed here, next
/// to nothing but its neighbours.
void RegisterFrontendComponents(tf::ComponentRegistry& registry);
