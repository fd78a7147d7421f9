/*
 * Swims a fish along its waypoints and ends it at the first damage. OnStart fixes the speed and
 * decides whether the fish is inert; OnUpdate then steers and steps it each frame. An inert fish
 * can still be killed.
 */
#include "creatures/FishAI.h"

#include <string>

#include "creatures/CreatureKill.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

void FishAI::OnStart() {
    // With moveSpeed 1 the draw adds 0 to 0.5, giving 0.1 to 0.15 units per frame.
    actualSpeed = (moveSpeed + tf::Random::Range(0.0f, moveSpeed * 0.5f)) / 10.0f;
    if (waypoints.empty()) {
        tf::Log::Error("Waypints Missing!!!", &GetSceneObject());
        m_Inert = true;  // nowhere to swim: stays where it was placed
    }
    std::string missing;
    CreatureKill::FindMissing(/*needsBlood=*/true, missing);
    if (!CreatureKill::Check(*this, missing)) m_Inert = true;
    // An empty route has no index to draw. A fish made inert by a missing kill report is still
    // placed here.
    if (preWarm && !waypoints.empty()) {
        currentWP = tf::Random::Range(0, static_cast<int>(waypoints.size()));
        if (const tf::Transform* start = waypoints[static_cast<size_t>(currentWP)].Get()) {
            GetTransform().SetPositionAndRotation(start->Position(), start->Rotation());
            tf::Physics::SyncTransforms();
        }
    }
}

void FishAI::OnUpdate() {
    // The step is not scaled by delta time, so a paused game would keep moving the fish without
    // this test.
    if (m_Inert || tf::Time::TimeScale() == 0) return;
    tf::Transform& self = GetTransform();
    targetDir = WaypointRoute::DirectionTo(self, waypoints, currentWP);
    WaypointRoute::Step(self, waypoints, currentWP, targetDir * actualSpeed, tf::Time::DeltaTime() * rotSpeed);
}

void FishAI::DealDamage() {
    if (m_IsDamaged) return;
    CreatureKill::Bleed(*this);
    CreatureKill::Report(*this, Species::Fish);
    GetSceneObject().SetActive(false);
    m_IsDamaged = true;
}

void FishAI::Reflect(tf::TypeBuilder<FishAI>& t) {
    t.Field("moveSpeed", &FishAI::moveSpeed).Range(0.05, 10);
    t.Field("rotSpeed", &FishAI::rotSpeed).Range(0.05, 10);
    t.Field("preWarm", &FishAI::preWarm);
    t.Field("waypoints", &FishAI::waypoints);
    t.Property("isDamaged", &FishAI::isDamaged, &FishAI::SetisDamaged);
}
