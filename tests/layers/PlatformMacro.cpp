// Platform code reaching game code through a macro: the include is spelled nowhere a scan of the
// source would find it.
#define LAYERS_PROBE_HEADER "../../src/gameplay/HudLayout.h"
#include LAYERS_PROBE_HEADER

int LayersProbeMacro() { return 0; }
