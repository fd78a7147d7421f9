#pragma once
// PathMover: moves its object around a closed loop of points at a constant speed, facing along the
// path (smoothly, through Catmull-Rom segments). Showcases use it for fly-through cameras and
// circling schools of fish.
//
// Scene settings: "points" (world positions, at least 2), "speed" (m/s, 0..100), "offset" (metres
// along the loop to start at), "faceAlong" (turn to look along the path), "relative" (points are
// relative to the position the object starts at).

#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

class PathMover : public Component {
    TF_COMPONENT(PathMover)
public:
    std::vector<Vec3> points;
    float speed = 2;
    float offset = 0;
    bool faceAlong = true;
    bool relative = false;

    /// Position and direction on the loop `distance` metres from its start (wrapping).
    void Sample(float distance, Vec3& position, Vec3& direction) const;
    /// Length of the loop in metres (sampled).
    float Length() const;

    static void Reflect(TypeBuilder<PathMover>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Rebuild();
    void Place();
    Vec3 Point(int i) const;
    Vec3 Curve(int segment, float t) const;

    Vec3 m_Origin{0};
    float m_Travelled = 0;
    std::vector<float> m_Lengths;  // cumulative, per segment
};

}  // namespace tf
