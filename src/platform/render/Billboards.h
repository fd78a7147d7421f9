#pragma once
// Billboards: camera-facing soft discs (particles, bubbles, plankton), drawn after the transparent
// surfaces with additive-free alpha blending. Producers add this frame's billboards at any time
// before rendering; the renderer draws them and clears the list at the end of the frame.
// Main-thread only.

#include <span>

#include "platform/core/Math.h"

namespace tf {

struct Billboard {
    Vec3 position{0};
    float size = 0.1f;  ///< diameter in metres
    Color color;
};

class Billboards {
public:
    static void Add(const Billboard& billboard);
    /// A producer called just before each frame's billboards are drawn (the particle systems);
    /// null removes it.
    using Producer = void (*)();
    static void SetProducer(Producer producer);
    static void RunProducer();
    static std::span<const Billboard> Current();
    static void Clear();
};

}  // namespace tf
