#pragma once
// Playing through any audio source while honouring the audio manager's switches. Each function
// returns the source it was given, so calls chain.

#include "platform/audio/AudioSource.h"

namespace Korvo::Utils {

class AudioSourceX {
public:
    /// Under the music switch: sets the clip, rewinds and plays. Loop and volume are kept.
    static tf::AudioSource* XPlay(tf::AudioSource* source, tf::AudioClipPtr clip);
    /// Under the effects switch: plays the clip once over the source, its own clip untouched.
    static tf::AudioSource* XPlayOneShot(tf::AudioSource* source, tf::AudioClipPtr clip);
    static tf::AudioSource* SetLoop(tf::AudioSource* source, bool loop);
    static tf::AudioSource* SetVolume(tf::AudioSource* source, float volume);
    static tf::AudioSource* SetPitch(tf::AudioSource* source, float pitch);
    /// Registers the source with the audio manager (made if there is none yet).
    static tf::AudioSource* AddInMusicLibrary(tf::AudioSource* source);
};

}  // namespace Korvo::Utils
