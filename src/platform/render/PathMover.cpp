/*
 * Moves an object along a closed spline by distance travelled. OnStart records the origin,
 * measures the loop into a table of cumulative segment lengths and places the object; each update
 * adds speed times the frame time and places it again. Sample turns a distance into a segment and
 * a position within it through that table, which is built only at start.
 */
#include "platform/render/PathMover.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace tf {

namespace {
constexpr int kSamplesPerSegment = 16;
}

Vec3 PathMover::Point(int i) const {
    // Wraps any index, negative ones included, so the loop closes: with 4 points, -1 gives 3 and 4
    // gives 0. The list must not be empty, since n is the divisor.
    const int n = static_cast<int>(points.size());
    return points[static_cast<size_t>(((i % n) + n) % n)] + (relative ? m_Origin : Vec3(0));
}

Vec3 PathMover::Curve(int segment, float t) const {
    // Centripetal-free uniform Catmull-Rom: passes through every point, smooth at each.
    const Vec3 p0 = Point(segment - 1), p1 = Point(segment), p2 = Point(segment + 1), p3 = Point(segment + 2);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void PathMover::Rebuild() {
    m_Lengths.assign(points.size(), 0);
    float total = 0;
    for (size_t s = 0; s < points.size(); ++s) {
        Vec3 prev = Curve(static_cast<int>(s), 0);
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const Vec3 p = Curve(static_cast<int>(s), static_cast<float>(k) / kSamplesPerSegment);
            total += glm::length(p - prev);
            prev = p;
        }
        // Holds the distance from the loop's start to this segment's end, so the last entry is the
        // whole length.
        m_Lengths[s] = total;
    }
}

float PathMover::Length() const { return m_Lengths.empty() ? 0 : m_Lengths.back(); }

void PathMover::Sample(float distance, Vec3& position, Vec3& direction) const {
    // With no usable path the caller gets the object's current pose back.
    position = GetTransform().Position();
    direction = GetTransform().Forward();
    if (points.size() < 2 || m_Lengths.size() != points.size() || Length() <= 0) return;
    const float d = Math::Repeat(distance, Length());
    size_t s = 0;
    while (s + 1 < m_Lengths.size() && m_Lengths[s] < d) ++s;
    // For cumulative lengths 4 and 10, a distance of 7 falls in segment 1: start is 4, span is 6
    // and t is 0.5.
    const float start = s == 0 ? 0 : m_Lengths[s - 1];
    const float span = std::max(m_Lengths[s] - start, 1e-6f);
    const float t = Math::Clamp01((d - start) / span);  // near enough: segments are sampled finely
    position = Curve(static_cast<int>(s), t);
    // The direction is the chord between two nearby points; at a segment's ends the clamp makes it
    // one-sided.
    const Vec3 ahead = Curve(static_cast<int>(s), std::min(t + 0.02f, 1.0f));
    const Vec3 behind = Curve(static_cast<int>(s), std::max(t - 0.02f, 0.0f));
    const Vec3 dir = Math::Normalized(ahead - behind);
    if (dir != Vec3(0)) direction = dir;
}

void PathMover::OnStart() {
    // Must be read before Place moves the object, as relative points are added to it.
    m_Origin = GetTransform().Position();
    m_Travelled = offset;
    Rebuild();
    Place();
}

void PathMover::OnUpdate() {
    m_Travelled += speed * Time::DeltaTime();
    Place();
}

void PathMover::Place() {
    if (points.size() < 2) return;
    Vec3 p, dir;
    Sample(m_Travelled, p, dir);
    if (faceAlong)
        GetTransform().SetPositionAndRotation(p, Math::LookRotation(dir));
    else
        GetTransform().SetPosition(p);
}

void PathMover::Reflect(TypeBuilder<PathMover>& t) {
    t.Field("points", &PathMover::points).Range(-1e5, 1e5);
    t.Field("speed", &PathMover::speed).Range(0, 100);
    t.Field("offset", &PathMover::offset).Range(-1e5, 1e5);
    t.Field("faceAlong", &PathMover::faceAlong);
    t.Field("relative", &PathMover::relative);
}

}  // namespace tf
