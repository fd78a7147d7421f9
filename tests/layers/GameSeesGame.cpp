// Compiled as game code by the layers tests: game and platform spellings resolve.
#include "gameplay/GamePlayHandler.h"
#include "hunt/HuntedKinds.h"
#include "platform/core/Component.h"

int LayersProbeGameCode() { return sizeof(GamePlayHandler) > 0 ? 0 : 1; }
