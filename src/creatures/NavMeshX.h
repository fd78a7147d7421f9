#pragma once
// Navigation-mesh queries on the level's active mesh.

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace Korvo::Extensions {

class NavMeshX {
public:
    /// A mesh point about `maxDistance` metres from `center` in a random horizontal direction;
    /// false with `hitPoint` at the origin when the mesh has none near there. `DrawLine` leaves a
    /// green debug line from the probe to the point for 25 s of game time.
    static bool GetRandomPoint(const tf::Vec3& center, tf::Vec3& hitPoint, float maxDistance, bool DrawLine);

    /// Whether `agent` can reach `point` completely. Works with any agent offering
    /// CalculatePath(const tf::Vec3& target, tf::NavPath& path).
    template <class Agent>
    static bool PathIsReachable(Agent& agent, const tf::Vec3& point) {
        tf::NavPath path;
        agent.CalculatePath(point, path);
        if (path.status == tf::NavPathStatus::Partial || path.status == tf::NavPathStatus::Invalid) {
            tf::Log::Error("Path Is Not Reachable!");
            return false;
        }
        tf::Log::Info("Valid Path Found!");
        return true;
    }
};

}  // namespace Korvo::Extensions
