// Platform code reaching game code through the root's link and `..`: it compiles, and the layers
// check refuses it by the file the compiler opened.
#include <platform/../gameplay/HudLayout.h>

int LayersProbeDotDot() { return 0; }
