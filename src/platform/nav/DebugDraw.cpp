#include "platform/nav/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tf {

namespace {
struct State {
    std::vector<DebugLine> lines;
    double now = 0;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void DebugDraw::Line(const Vec3& from, const Vec3& to, const Color& color, float seconds) {
    const double span = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    S().lines.push_back({from, to, color, S().now + span});
}

void DebugDraw::Advance(double gameTime) {
    S().now = gameTime;
    std::erase_if(S().lines, [&](const DebugLine& l) { return l.expiresAt < gameTime; });
}

double DebugDraw::Now() { return S().now; }
std::span<const DebugLine> DebugDraw::Lines() { return S().lines; }

void DebugDraw::Clear() { S().lines.clear(); }

}  // namespace tf
