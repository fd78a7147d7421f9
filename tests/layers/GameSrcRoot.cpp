// Game code in a target that was given src/ itself as an include folder.
#include "app/Runner.h"

int LayersProbeSrcRoot() { return 0; }
