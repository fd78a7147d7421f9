#pragma once

namespace tf {
class ComponentRegistry;
}

// One registration function per game folder, so that a folder's components are listed next to
// nothing but each other and the folders stay independent of one another.
void RegisterFoundationComponents(tf::ComponentRegistry& registry);
void RegisterAudioComponents(tf::ComponentRegistry& registry);
void RegisterCreaturesComponents(tf::ComponentRegistry& registry);
void RegisterPlayerComponents(tf::ComponentRegistry& registry);
void RegisterFrontendComponents(tf::ComponentRegistry& registry);
void RegisterMonetizationComponents(tf::ComponentRegistry& registry);
void RegisterGameplayComponents(tf::ComponentRegistry& registry);
void RegisterNotificationsComponents(tf::ComponentRegistry& registry);

/// Registers every component type of the game layer.
void RegisterGameComponents(tf::ComponentRegistry& registry);
