#pragma once
// Particles in the picture: the live particles of every enabled particle system become the
// renderer's billboards each frame (a Billboards producer). Whoever renders installs it.

namespace tf {

/// Adds the producer; installing twice is harmless.
void ShowParticlesAsBillboards();

}  // namespace tf
