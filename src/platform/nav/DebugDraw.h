#pragma once
// Debug lines (drawn by the renderer once ShowDebugLines is installed, platform/nav/DebugLines.h). Lines live for a span of game time and expire by
// themselves: the clock is the running runtime's game time (Time::Now), read when lines are added
// or listed, so nobody has to advance it. Main-thread only.
//
// Without a runtime (tools, tests) the clock is the value last given to Advance. A new runtime run
// starts with no lines, since its clock starts again at zero.

#include <span>

#include "platform/core/Math.h"

namespace tf {

struct DebugLine {
    Vec3 from{0}, to{0};
    Color color;
    double expiresAt = 0;  ///< game time in seconds; drawn until the clock passes it
    long frame = 0;        ///< frame it was added in (runtime frame count; 0 without a runtime)
    bool oneFrame = false; ///< drawn in the frame it was added in only, even while time stands still
};

class DebugDraw {
public:
    /// Keeps a line for `seconds` of game time from now (0 or less: this frame only).
    static void Line(const Vec3& from, const Vec3& to, const Color& color = {}, float seconds = 0);
    /// The clock when no runtime is running: sets it to `gameTime` and drops expired lines.
    /// Ignored while a runtime runs (its game time is the clock then).
    static void Advance(double gameTime);
    /// The clock's current value, in seconds of game time.
    static double Now();
    /// The live lines; valid until the next Line, Lines, Advance or Clear.
    static std::span<const DebugLine> Lines();
    static void Clear();
};

}  // namespace tf
