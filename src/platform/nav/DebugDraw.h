#pragma once
// Debug lines for the renderer's overlay. Lines live for a span of game time; the frame loop (or
// whoever owns the clock) advances the list, and the renderer draws what is live. Main-thread only.

#include <span>

#include "platform/core/Math.h"

namespace tf {

struct DebugLine {
    Vec3 from{0}, to{0};
    Color color;
    double expiresAt = 0;  ///< game time in seconds; drawn until the clock passes it
};

class DebugDraw {
public:
    /// Keeps a line for `seconds` of game time from the clock's current value (0: this frame only).
    static void Line(const Vec3& from, const Vec3& to, const Color& color = {}, float seconds = 0);
    /// Sets the clock to `gameTime` and drops the lines that expired before it.
    static void Advance(double gameTime);
    static double Now();
    /// The live lines; valid until the next Line, Advance or Clear.
    static std::span<const DebugLine> Lines();
    static void Clear();
};

}  // namespace tf
