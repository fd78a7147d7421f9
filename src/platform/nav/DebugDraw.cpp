#include "platform/nav/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tf {

namespace {

struct State {
    std::vector<DebugLine> lines;
    double manualNow = 0;
    unsigned long run = 0;  // the runtime run the lines belong to; 0 for none
};

State& S() {
    static State state;
    return state;
}

struct Clock {
    double now;
    long frame;
};

/// Reads the clock, forgetting lines of an earlier run (its times mean nothing in this one).
Clock Read() {
    State& s = S();
    const unsigned long run = Runtime::Exists() ? Runtime::Current().RunId() : 0;
    if (run != s.run) {
        s.lines.clear();
        s.run = run;
    }
    if (run == 0) return {s.manualNow, 0};
    return {Time::Now(), Time::FrameCount()};
}

void DropExpired(const Clock& clock) {
    // With a runtime, a one-frame line is gone once its frame is over: in a paused game time
    // stands but frames go on (and a line added in a physics step carries the step's time).
    const bool frames = S().run != 0;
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
    Read();
    if (S().run != 0) return;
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
