#pragma once
// The simplest prey: swims a closed route of waypoints for ever, takes no notice of the shark and
// dies at the first bite, reporting the kill to the kill tally (which may complete the level).
// Its speed is a displacement per frame, so it is tied to the frame rate; each fish draws its own
// speed, up to one and a half times the base, before its first frame.

#include "creatures/WaypointRoute.h"
#include "hunt/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/Registry.h"

class FishAI : public tf::Component, public IDamageable {
    TF_COMPONENT(FishAI)
public:
    float moveSpeed = 1;  ///< 0.05..10, base speed
    float rotSpeed = 1;   ///< 0.05..10, turn rate
    /// Start at a random waypoint (position and orientation) instead of where placed.
    bool preWarm = false;
    /// The route, visited in order and then from the start again.
    WaypointRoute::Route waypoints;
    tf::Vec3 targetDir{0};  ///< unit direction toward the current waypoint
    int currentWP = 0;
    /// Scene units per frame, fixed before the first frame.
    float actualSpeed = 0;

    bool isDamaged() const override { return m_IsDamaged; }
    void SetisDamaged(bool damaged) override { m_IsDamaged = damaged; }
    /// Blood at the fish, one Fish for the tally (completing the level when that meets the
    /// objective), then the fish is gone; a dead fish ignores it.
    void DealDamage() override;

    static void Reflect(tf::TypeBuilder<FishAI>& t);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool m_IsDamaged = false;
    bool m_Inert = false;
};
