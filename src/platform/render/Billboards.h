#pragma once
// The frame's loose geometry: billboards (camera-facing soft discs: particles, bubbles, plankton),
// drawn after the transparent surfaces with alpha blending, and world-space lines (debug lines),
// drawn after the opaque surfaces. Game code adds them at any time before rendering; producers add
// theirs just before each frame is drawn. The renderer draws both lists and clears them at the end
// of the frame. Main-thread only.
//
// Kinds with something to show (particle systems, navigation debug lines) register a producer, so
// the renderer knows none of them.

#include <span>

#include "platform/core/Math.h"

namespace tf {

struct Billboard {
    Vec3 position{0};
    float size = 0.1f;  ///< diameter in metres
    Color color;
};

struct WorldLine {
    Vec3 from{0}, to{0};
    Color color;
};

class Billboards {
public:
    static void Add(const Billboard& billboard);
    static void AddLine(const WorldLine& line);

    /// Called just before each frame's billboards and lines are drawn, in the order added; adding
    /// one twice keeps one. Process-wide: a kind's way of drawing, not state of a run.
    using Producer = void (*)();
    static void AddProducer(Producer producer);
    static void RemoveProducer(Producer producer);
    /// Runs the producers. A second call in the same frame replaces what the first one produced.
    static void RunProducers();

    static std::span<const Billboard> Current();
    static std::span<const WorldLine> Lines();
    /// Ends the frame: both lists empty (their capacity stays).
    static void Clear();
};

}  // namespace tf
