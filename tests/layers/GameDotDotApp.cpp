// Game code reaching the app through the game root's link and `..`.
#include <gameplay/../app/CommandLine.h>

int LayersProbeDotDotApp() { return 0; }
