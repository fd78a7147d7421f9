// Compiled as platform code by the layers tests: the platform spelling resolves.
#include "platform/core/Component.h"
#include "platform/fx/ParticleSystem.h"

int LayersProbePlatform() { return sizeof(tf::ParticleSystem) > 0 ? 0 : 1; }
