#pragma once
// The route step shared by every creature: head straight for the current waypoint, turn the body
// toward the heading gradually, and move on to the next waypoint (wrapping) once closer than one
// scene unit. What a step covers (per frame or per second) is the caller's choice.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace WaypointRoute {

using Route = std::vector<tf::Ref<tf::Transform>>;

/// Unit direction from `self` to the current waypoint; zero when standing on it or when the
/// waypoint is gone.
tf::Vec3 DirectionTo(const tf::Transform& self, const Route& route, int currentWP);

/// Moves `self` by `displacement` (world axes) and turns it toward that heading by `turnFraction`
/// (0..1); a zero displacement keeps the orientation. Then advances `currentWP` on arrival: the
/// squared distance to the waypoint below 1. A waypoint destroyed at run time is skipped.
void Step(tf::Transform& self, const Route& route, int& currentWP, const tf::Vec3& displacement, float turnFraction);

}  // namespace WaypointRoute
