#include "creatures/WaypointRoute.h"

namespace WaypointRoute {

tf::Vec3 DirectionTo(const tf::Transform& self, const Route& route, int currentWP) {
    if (currentWP < 0 || currentWP >= static_cast<int>(route.size())) return tf::Vec3(0);
    const tf::Transform* waypoint = route[static_cast<size_t>(currentWP)].Get();
    if (!waypoint) return tf::Vec3(0);
    return tf::Math::Normalized(waypoint->Position() - self.Position());
}

void Step(tf::Transform& self, const Route& route, int& currentWP, const tf::Vec3& displacement, float turnFraction) {
    const int count = static_cast<int>(route.size());
    if (count == 0) return;
    if (currentWP < 0 || currentWP >= count) currentWP = 0;
    const tf::Transform* waypoint = route[static_cast<size_t>(currentWP)].Get();
    if (!waypoint) {
        currentWP = (currentWP + 1) % count;
        return;
    }
    if (displacement != tf::Vec3(0)) {
        self.Translate(displacement);
        // The look rotation of a zero vector is the identity: standing on the waypoint would snap
        // the body to face +z, so the orientation is only changed with a heading.
        const tf::Quat target = tf::Math::LookRotation(displacement, tf::Math::Up);
        self.SetRotation(tf::Math::Slerp(self.Rotation(), target, turnFraction));
    }
    const tf::Vec3 offset = waypoint->Position() - self.Position();
    if (glm::dot(offset, offset) < 1.0f) currentWP = (currentWP + 1) % count;
}

}  // namespace WaypointRoute
