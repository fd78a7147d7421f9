/*
 * Finds a random navigation-mesh point by placing a probe on a horizontal circle around the center
 * and taking the mesh point nearest to it.
 */
#include "creatures/NavMeshX.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/nav/DebugDraw.h"

namespace Korvo::Extensions {

bool NavMeshX::GetRandomPoint(const tf::Vec3& center, tf::Vec3& hitPoint, float maxDistance, bool DrawLine) {
    const float angle = tf::Random::Range(0.0f, 2 * tf::Math::Pi);
    // Unit length with no height, so angle 0 and maxDistance 5 put the probe 5 along x.
    const tf::Vec3 direction(std::cos(angle), 0, std::sin(angle));
    const tf::Vec3 source = center + direction * maxDistance;
    tf::Vec3 found;
    if (tf::NavMesh::NearestPoint(source, maxDistance, tf::kAllAreas, found)) {
        if (DrawLine) tf::DebugDraw::Line(source, found, tf::Color{0, 1, 0, 1}, 25);
        hitPoint = found;
        return true;
    }
    hitPoint = tf::Vec3(0);
    return false;
}

}  // namespace Korvo::Extensions
