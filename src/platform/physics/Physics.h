#pragma once
// The physics world as a runtime subsystem, and the static queries game code uses.
//
// Each frame the subsystem mirrors moved transforms into the world before the physics steps, and
// again before each simulate step (components move things in OnPhysicsStep); after each step it
// writes dynamic bodies back to their transforms and delivers trigger entries: OnTriggerEnter(other)
// to the components of the trigger's object and OnTriggerEnter(trigger) to those of the other's.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Subsystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

class Collider;
class ComponentRegistry;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  ///< the collider's object's transform
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

class PhysicsSubsystem final : public Subsystem {
public:
    explicit PhysicsSubsystem(const PhysicsSettings& settings = {});
    ~PhysicsSubsystem() override;
    std::string_view Name() const override { return "physics"; }

    PhysicsWorld& World() { return m_World; }
    /// Pushes every moved transform of an enabled collider into the world.
    void SyncTransforms();

    void OnBeforePhysics() override;
    void OnSimulate(float step) override;

private:
    friend class Collider;
    friend class Physics;
    friend class CharacterController;
    friend class RigidBody;
    void Register(Collider& c);
    /// Takes the collider out of the world for good (a parked world object too).
    void Unregister(Collider& c);
    /// Switches a disabled collider's world object off, keeping it for the next enable; false when
    /// it cannot be kept (dynamic bodies, characters and meshes are made anew).
    bool Park(Collider& c);
    /// Switches a parked world object back on at the collider's current placement.
    void Unpark(Collider& c);
    void Sync(Collider& c);

    PhysicsWorld m_World;
    std::vector<Collider*> m_Colliders;
    std::vector<Collider*> m_Parked;
    std::vector<TriggerEntry> m_Delivering;
    std::vector<Collider*> m_Rescaled;
};

class Physics {
public:
    /// The running runtime's physics subsystem, added on first use.
    static PhysicsSubsystem& System();
    static PhysicsWorld& World() { return System().World(); }
    /// Takes moved transforms into the world now (queries then see them).
    static void SyncTransforms();

    /// The first collider hit by a sphere swept from `origin` along `direction`.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Include);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Include);
    static void SetLayerCollision(int a, int b, bool collide) { World().SetLayerCollision(a, b, collide); }

private:
    friend class PhysicsSubsystem;
    static bool Fill(const PhysicsHit& h, RaycastHit& hit);
    static void Deliver(Collider& receiverSide, Collider& other);
};

/// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, CharacterController, RigidBody.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace tf
