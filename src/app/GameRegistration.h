#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers every component type of the game layer: each folder registers its own
/// (`<folder>/Registration.h`), so this list changes only when a folder is added.
void RegisterGameComponents(tf::ComponentRegistry& registry);
