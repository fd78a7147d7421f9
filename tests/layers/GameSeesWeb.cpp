// Compiled as game code by the layers tests, which expect the web include to be refused: the web
// host stands above the game.
#include "gameplay/GamePlayHandler.h"
#include "web/WebArguments.h"

int LayersProbeWeb() { return sizeof(GamePlayHandler) > 0 ? 0 : 1; }
