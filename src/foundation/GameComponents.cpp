#include "foundation/GameComponents.h"

#include "audio/AddSourceInLibrary.h"
#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "foundation/DataVisualizer.h"
#include "monetization/CheckForAPI.h"
#include "platform/scene/Registry.h"

void RegisterGameComponents(tf::ComponentRegistry& registry) {
    registry.Register<DataManagementX::DataVisualizer>();
    registry.Register<CheckForAPI>();
    registry.Register<AudioManager>();
    registry.Register<AddSourceInLibrary>();
    registry.Register<AudioClipSources>();
}
