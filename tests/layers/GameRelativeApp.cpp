// Game code reaching the app by a path relative to the file.
#include "../../src/app/CommandLine.h"

int LayersProbeRelativeApp() { return 0; }
