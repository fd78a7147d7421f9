#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers every component type of the game layer.
void RegisterGameComponents(tf::ComponentRegistry& registry);
