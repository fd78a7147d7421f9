#include "platform/nav/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tf {

namespace {

// Run state: a new run starts with no lines, since its clock starts again at zero.
struct State : RunState {
    std::vector<DebugLine> lines;
    double manualNow = 0;  // the clock without a runtime
};

State& S() { return PerRun<State>(); }

struct Clock {
    double now;
    long frame;
};

Clock Read() {
    if (!Runtime::Exists()) return {S().manualNow, 0};
    return {Time::Now(), Time::FrameCount()};
}

void DropExpired(const Clock& clock) {
    // With a runtime, a one-frame line is gone once its frame is over: in a paused game time
    // stands but frames go on (and a line added in a physics step carries the step's time).
    const bool frames = Runtime::Exists();
    std::erase_if(S().lines, [&](const DebugLine& l) {
        return frames && l.oneFrame ? clock.frame != l.frame : l.expiresAt < clock.now;
    });
}

}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
    const Clock clock = Read();
    const bool oneFrame = !(std::isfinite(seconds) && seconds > 0);
    S().lines.push_back({from, to, color, clock.now + (oneFrame ? 0.0 : double(seconds)), clock.frame, oneFrame});
}

void DebugDraw::Advance(double gameTime) {
    if (Runtime::Exists()) return;
    S().manualNow = gameTime;
    DropExpired({gameTime, 0});
}

double DebugDraw::Now() { return Read().now; }

std::span<const DebugLine> DebugDraw::Lines() {
    DropExpired(Read());
    return S().lines;
}

void DebugDraw::Clear() { S().lines.clear(); }

}  // namespace tf
