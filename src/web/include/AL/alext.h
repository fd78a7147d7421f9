// The OpenAL extension names the audio engine refers to, for the web build: emscripten's OpenAL
// has no <AL/alext.h>. Its loopback, deferred-update and HRTF extensions are absent, so the
// engine's checks for them fail and it plays through the browser's default device, as intended.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

// AL_EXT_float32, which emscripten's OpenAL plays.
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#define ALC_HRTF_SOFT 0x1992

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice* device, ALCsizei freq, ALCenum channels, ALCenum type);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
typedef void (*LPALDEFERUPDATESSOFT)(void);
typedef void (*LPALPROCESSUPDATESSOFT)(void);
