// Compiled as platform code by the layers tests, which expect the game include to be refused.
#include "platform/fx/ParticleSystem.h"
#include "gameplay/GamePlayHandler.h"

int LayersProbeGame() { return sizeof(GamePlayHandler) > 0 ? 0 : 1; }
