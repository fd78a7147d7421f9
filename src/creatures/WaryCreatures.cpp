// The creatures that notice the shark: the shared base, the swimmer, the boat and the boss.

#include <string>

#include "creatures/BigBossAI.h"
#include "creatures/BoatAI.h"
#include "creatures/CreatureKill.h"
#include "creatures/HumanAI.h"
#include "creatures/WaryCreature.h"
#include "hunt/KillReport.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

// Runs every check even after one fails, so the references missing from the scene end up in a
// single error. The empty route is logged separately, and either problem makes the creature inert.
void WaryCreature::OnStart() {
    OnStartKind();
    if (waypoints.empty()) {
        tf::Log::Error("Waypints Missing!!!", &GetSceneObject());
        m_Inert = true;
    } else {
        // The upper bound is exclusive: four waypoints give an index from 0 to 3.
        currentWP = tf::Random::Range(0, static_cast<int>(waypoints.size()));
        if (const tf::Transform* start = waypoints[static_cast<size_t>(currentWP)].Get())
            GetTransform().SetPosition(start->Position());
    }
    // Looked up, not made on demand: a driver made here would try to open a level of its own.
    const ISharkWatch* driver = tf::FindFirst<ISharkWatch>();
    // Without a driver or a shark, player stays as it was, and the checks below name whichever of
    // the two is absent.
    if (tf::SceneObject* shark = driver ? driver->Shark() : nullptr) player.Reset(&shark->GetTransform());
    tf::Physics::SyncTransforms();

    std::string missing;
    if (!driver)
        missing = "GamePlayHandler (in the scene)";
    else if (!player)
        missing = "GamePlayHandler.PlayerObj";
    CreatureKill::FindMissing(/*needsBlood=*/false, missing);
    // Runs last, so a kind's own settings follow the scene's in the message.
    FindMissingKind(missing);
    if (!CreatureKill::Check(*this, missing)) m_Inert = true;
}

void WaryCreature::OnUpdate() {
    if (m_Inert || tf::Time::TimeScale() == 0) return;
    // The order matters: the base speed is set first, detection may override it, and Process then
    // moves at the result within the same frame.
    BaseSpeed();
    CheckPlayerRadius();
    Process();
}

void WaryCreature::CheckPlayerRadius() {
    if (!player) return;
    const float d = tf::Math::Distance(GetTransform().Position(), player->Position());
    // Acts on the crossing, not on the state, so OnDetected runs once per approach. With radius
    // 15, a distance of exactly 15 detects, and the shark stays detected until the distance
    // exceeds 15.
    if (!PlayerIsNear && d <= detectRadius) {
        PlayerIsNear = true;
        OnDetected();
    } else if (PlayerIsNear && d > detectRadius) {
        PlayerIsNear = false;
        // Set before OnLost so a kind may still change it. The swimmer does not, so it goes on at
        // plain moveSpeed without the random extra it started with.
        actualSpeed = moveSpeed;
        OnLost();
    }
}

void WaryCreature::Process() {
    tf::Transform& self = GetTransform();
    const float dt = tf::Time::DeltaTime();
    // Speed is per second here: at speed 3 and a 0.02 s frame the displacement is 0.06 units.
    targetDir = WaypointRoute::DirectionTo(self, waypoints, currentWP) * actualSpeed * dt;
    WaypointRoute::Step(self, waypoints, currentWP, targetDir, dt * rotSpeed);
}

void WaryCreature::DealDamage() {
    // The boss stays active after death and can be hit again; this flag keeps its kill from being
    // counted twice.
    if (m_IsDamaged) return;
    CreatureKill::Report(*this, Kind());
    // Comes before OnKilled, where the swimmer and the boat deactivate themselves; a holder still
    // attached as a child would go silent with them.
    CreatureKill::Sound(killSound.Get());
    OnKilled();
    m_IsDamaged = true;
}

// Swimmer -------------------------------------------------------------------------------------

void HumanAI::OnStartKind() {
    anim.Reset(GetComponent<tf::Animator>());
    if (anim) anim->SetSpeed(1);
    // The swimmer has no BaseSpeed, so this value holds until the first detection. The extra of up
    // to 0.15 keeps swimmers from moving in step.
    actualSpeed = moveSpeed + tf::Random::Range(0.0f, 0.15f);
}

void HumanAI::OnDetected() {
    // moveSpeed is at least 0.05 in scenes; code that sets 0 must not send infinity to the animator.
    if (anim && moveSpeed > 0) anim->SetSpeed(fleeSpeed * (1.0f / moveSpeed));
    // Set even when there is no animator, since the change of speed does not depend on the
    // animation. For the animator, fleeSpeed 2 over moveSpeed 0.5 gives a rate of 4.
    actualSpeed = fleeSpeed;
    tf::Log::Info("Player Has Detected!", &GetSceneObject());
}

void HumanAI::OnLost() {
    if (anim) anim->SetSpeed(1);
    tf::Log::Info("Player Got Lost!", &GetSceneObject());
}

void HumanAI::OnKilled() { GetSceneObject().SetActive(false); }

void HumanAI::Reflect(tf::TypeBuilder<HumanAI>& t) {
    // The swimmer's cruising speed is capped at 5, like its fleeSpeed; the boat and the boss may
    // go up to 10.
    ReflectCommon(t, 5);
    t.Field("fleeSpeed", &HumanAI::fleeSpeed).Range(0.05, 5);
}

// Boat ----------------------------------------------------------------------------------------

void BoatAI::FindMissingKind(std::string& missing) const {
    // A boat without a wreck is reported and made inert like one lacking a scene reference.
    if (brokenPieces) return;
    if (!missing.empty()) missing += ", ";
    missing += "brokenPieces";
}

// Reads PlayerIsNear as the previous frame left it, because the detection check comes after.
void BoatAI::BaseSpeed() { actualSpeed = PlayerIsNear ? fleeSpeed : moveSpeed; }

void BoatAI::OnDetected() {
    // Raises the speed in the very frame of detection; BaseSpeed would do so one frame later.
    actualSpeed = fleeSpeed;
    tf::Log::Info("Player Has Detected!", &GetSceneObject());
}

void BoatAI::OnLost() { tf::Log::Info("Player Got Lost!", &GetSceneObject()); }

void BoatAI::OnKilled() {
    if (brokenPieces) {
        // Detached first, keeping its place in the world, so it outlives the boat's deactivation.
        brokenPieces->GetTransform().SetParent(nullptr, true);
        brokenPieces->SetActive(true);
    }
    GetSceneObject().SetActive(false);
}

void BoatAI::Reflect(tf::TypeBuilder<BoatAI>& t) {
    ReflectCommon(t, 10);
    t.Field("fleeSpeed", &BoatAI::fleeSpeed).Range(0.05, 10);
    t.Field("brokenPieces", &BoatAI::brokenPieces);
}

// Boss ----------------------------------------------------------------------------------------

void BigBossAI::BaseSpeed() { actualSpeed = moveSpeed; }

void BigBossAI::OnDetected() {
    tf::Log::Info("Player Has Detected!", &GetSceneObject());
    // Calling an empty std::function throws, hence the test. The handler runs before this frame's
    // movement.
    if (onPlayerGotDetected) onPlayerGotDetected();
}

void BigBossAI::Reflect(tf::TypeBuilder<BigBossAI>& t) { ReflectCommon(t, 10); }
