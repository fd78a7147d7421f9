// Compiled as game code by the layers tests, which expect the app include to be refused.
#include "gameplay/GamePlayHandler.h"
#include "app/Runner.h"

int LayersProbeApp() { return sizeof(GamePlayHandler) > 0 ? 0 : 1; }
