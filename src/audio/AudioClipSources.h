#pragma once
// The catalogue of named audio clips of the current scene; callers take clips from Instance.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

class AudioClipSources : public tf::Component {
    TF_COMPONENT(AudioClipSources)
public:
    /// The registered catalogue: the first one created while no live one is registered.
    static inline tf::Ref<AudioClipSources> Instance;

    tf::AudioClipPtr MainMenu, UnderWaterLoop, AboveWaterLoop, UIClick, LevelComplete, WindAmbience,
        NightAmbience, Whistle, Whisper, WhisperStop, BirdFlying, DrinkWater, RadioNotWorking, RadioWorking,
        BoneFire, DecorShowUp, DecorFlee, DecorSwing, LampHeadAwake, LampHeadShot;

    static void Reflect(tf::TypeBuilder<AudioClipSources>& t);

protected:
    void OnCreate() override;
};
