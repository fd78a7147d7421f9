#pragma once
// Base of the creatures that notice the shark (HumanAI, BoatAI, BigBossAI): a closed route of
// waypoints at a speed in scene units per second, a detection radius watched every frame (the
// shark at exactly the radius is detected; it is lost only beyond it), and a kill reported to the
// kill tally. Each kind decides what detection, loss and death do.
//
// Before the first frame the creature jumps to a random waypoint (position only). Without a
// route, a gameplay driver with its shark, or the scene's kill tally it logs one error and stays
// where it is.

#include <string>

#include "creatures/WaypointRoute.h"
#include "hunt/HuntedKinds.h"
#include "hunt/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

class WaryCreature : public tf::Component, public IDamageable {
public:
    float moveSpeed = 1;  ///< cruising speed, scene units per second
    float rotSpeed = 1;   ///< turn rate
    WaypointRoute::Route waypoints;
    float detectRadius = 15;  ///< scene units
    bool PlayerIsNear = false;
    /// Optional: an inactive child whose audio sources answer the kill (set loose and switched on
    /// at the death, so the sound outlives a creature that vanishes).
    tf::Ref<tf::SceneObject> killSound;
    /// The shark, taken from the gameplay driver before the first frame.
    tf::Ref<tf::Transform> player;
    /// This frame's displacement toward the current waypoint.
    tf::Vec3 targetDir{0};
    int currentWP = 0;
    float actualSpeed = 0;

    bool isDamaged() const override { return m_IsDamaged; }
    void SetisDamaged(bool damaged) override { m_IsDamaged = damaged; }
    void DealDamage() override;

    /// Detection and loss of the shark against detectRadius.
    void CheckPlayerRadius();
    /// One step of the route at actualSpeed per second.
    void Process();

    bool IsInert() const { return m_Inert; }

protected:
    void OnStart() override;
    void OnUpdate() override;

    /// The kind reported to the kill tally.
    virtual Species Kind() const = 0;
    /// Start work of the kind, before the route and references are checked.
    virtual void OnStartKind() {}
    /// Adds settings the kind needs and lacks to `missing`.
    virtual void FindMissingKind(std::string& /*missing*/) const {}
    /// Speed for this frame before the detection check (the boat and the boss).
    virtual void BaseSpeed() {}
    virtual void OnDetected() = 0;
    virtual void OnLost() = 0;
    /// After the kill has been reported.
    virtual void OnKilled() = 0;

    template <class T>
    static void ReflectCommon(tf::TypeBuilder<T>& t, double maxMoveSpeed) {
        t.Field("moveSpeed", &WaryCreature::moveSpeed).Range(0.05, maxMoveSpeed);
        t.Field("rotSpeed", &WaryCreature::rotSpeed).Range(0.05, 10);
        t.Field("waypoints", &WaryCreature::waypoints);
        t.Field("detectRadius", &WaryCreature::detectRadius).Range(0, 50);
        t.Field("PlayerIsNear", &WaryCreature::PlayerIsNear);
        t.Field("killSound", &WaryCreature::killSound);
        t.Property("isDamaged", &WaryCreature::isDamaged, &WaryCreature::SetisDamaged);
    }

private:
    bool m_IsDamaged = false;
    bool m_Inert = false;
};
