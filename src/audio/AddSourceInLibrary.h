#pragma once
// Registers an audio source of the scene with the audio manager when enabled.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class AddSourceInLibrary : public tf::Component {
    TF_COMPONENT(AddSourceInLibrary)
public:
    /// After the scene's audio sources are set up, so that playOnAwake can start them.
    static constexpr int ExecutionOrder = 10;

    /// The source to register; when empty, the one on this object is taken and kept here.
    tf::Ref<tf::AudioSource> source;
    /// Start the source right after registering it, whatever the switches say.
    bool playOnAwake = false;

    static void Reflect(tf::TypeBuilder<AddSourceInLibrary>& t);

protected:
    void OnEnable() override;
};
