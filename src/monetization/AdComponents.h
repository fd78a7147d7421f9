#pragma once

namespace tf {
class ComponentRegistry;
}

/// Registers the ad façade, both network controllers, the configuration fetcher and the
/// diagnostics components.
void RegisterAdComponents(tf::ComponentRegistry& registry);
