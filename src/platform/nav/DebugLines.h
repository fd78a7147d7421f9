#pragma once
// Debug lines in the picture: DebugDraw's current lines become the renderer's lines each frame
// (a Billboards producer). Whoever renders installs it.

namespace tf {

/// Adds the producer; installing twice is harmless.
void ShowDebugLines();

}  // namespace tf
