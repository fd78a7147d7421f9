/*
 * Puts the sound manager, the component that registers a scene source, and the clip catalogue into
 * the registry.
 */
#include "audio/Registration.h"
#include "audio/AddSourceInLibrary.h"
#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/scene/ComponentRegistry.h"

void RegisterAudioComponents(tf::ComponentRegistry& registry) {
    registry.Register<AudioManager>();
    registry.Register<AddSourceInLibrary>();
    registry.Register<AudioClipSources>();
}
