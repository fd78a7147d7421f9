#pragma once
// One registered audio source and the snapshot of its state at the last pause.

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"

class KeepAudioTrack {
public:
    explicit KeepAudioTrack(tf::AudioSource* source) : source(source) {}

    tf::Ref<tf::AudioSource> source;
    bool wasPlaying = false;
    bool wasLooping = false;
    float clipPos = 0;  ///< seconds

    /// Records playing, loop and position, then stops a playing source (the position lives on
    /// only in clipPos).
    void PauseAudio();
    /// Restarts a source that was playing, with its recorded loop flag, at its recorded position;
    /// the snapshot is kept, so a second resume starts from the same place.
    void ResumeAudio();
    void ResetTrack();
};
