// App code reaching the web host, which stands above it (the app's root is all of src/).
#include "web/WebArguments.h"

int LayersProbeAppWeb() { return 0; }
