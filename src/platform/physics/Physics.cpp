// The physics subsystem and the static queries.

#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

PhysicsSubsystem::PhysicsSubsystem(const PhysicsSettings& settings) : m_World(settings) {}

// Colliders are not owned here and may outlive the subsystem, so each one is cut loose from the
// world that is about to go. Park and Unpark move a collider between the two lists, so both must
// be walked.
PhysicsSubsystem::~PhysicsSubsystem() {
    for (Collider* c : m_Colliders) {
        c->m_Id = {};
        c->m_System = nullptr;
    }
    for (Collider* c : m_Parked) {
        c->m_ParkedId = {};
        c->m_System = nullptr;
    }
}

// The search keeps the list free of duplicates, so a collider is synced once per pass.
void PhysicsSubsystem::Register(Collider& c) {
    if (std::find(m_Colliders.begin(), m_Colliders.end(), &c) == m_Colliders.end()) m_Colliders.push_back(&c);
}

// Works for enabled and parked colliders alike. Every list holds raw pointers, so the collider has
// to leave all of them before it can be destroyed.
void PhysicsSubsystem::Unregister(Collider& c) {
    std::erase(m_Rescaled, &c);
    if (c.m_Id) m_World.DestroyCollider(c.m_Id);
    if (c.m_ParkedId) m_World.DestroyCollider(c.m_ParkedId);
    c.m_Id = {};
    c.m_ParkedId = {};
    c.m_System = nullptr;
    std::erase(m_Colliders, &c);
    std::erase(m_Parked, &c);
}

// On false nothing has changed, and the collider still holds its live world object.
bool PhysicsSubsystem::Park(Collider& c) {
    if (!c.m_Id || c.m_ParkedId || m_World.Kind(c.m_Id) != BodyKind::Kinematic || dynamic_cast<CharacterController*>(&c))
        return false;
    // Describe gives the shape at scale 1, so kind, centre and scale are filled in here for the
    // comparison at the next enable. The scale is the last synced one, since the transform may
    // have changed since.
    c.m_ParkedAs = c.Describe();
    c.m_ParkedAs.kind = BodyKind::Kinematic;
    c.m_ParkedAs.center = c.m_Center;
    c.m_ParkedAs.scale = c.m_SyncedScale;
    std::erase(m_Rescaled, &c);
    std::erase(m_Colliders, &c);
    m_World.SetEnabled(c.m_Id, false);
    // The handle moves rather than being copied, so Id() reads null while the collider is parked.
    c.m_ParkedId = std::exchange(c.m_Id, {});
    m_Parked.push_back(&c);
    return true;
}

// Needs a parked handle. The object is switched on only after pose, trigger and layer are set, so
// it is never live with old values.
void PhysicsSubsystem::Unpark(Collider& c) {
    const Transform& t = c.GetTransform();
    c.m_Id = std::exchange(c.m_ParkedId, {});
    std::erase(m_Parked, &c);
    m_World.SetPose(c.m_Id, t.Position(), t.Rotation());
    // Trigger and layer changes made while disabled reach the world now.
    m_World.SetTrigger(c.m_Id, c.m_IsTrigger);
    m_World.SetLayer(c.m_Id, c.m_Layer);
    m_World.SetEnabled(c.m_Id, true);
    // Sync now skips this collider until its transform changes again, so a differing scale must be
    // ruled out before Unpark is called.
    c.m_SyncedVersion = t.Version();
    Register(c);
}

void PhysicsSubsystem::Sync(Collider& c) {
    Transform& t = c.GetTransform();
    const std::uint64_t version = t.Version();
    if (version == c.m_SyncedVersion || !c.m_Id) return;
    c.m_SyncedVersion = version;
    if (m_World.Kind(c.m_Id) != BodyKind::Dynamic && !dynamic_cast<CharacterController*>(&c)) {
        const Vec3 scale = t.LossyScale();
        // The tolerance is per axis: a scale going from 1 to 1.0000005 keeps the shape, while 1 to
        // 1.1 on any axis queues a rebuild.
        if (glm::any(glm::greaterThan(glm::abs(scale - c.m_SyncedScale), Vec3(1e-6f)))) {
            m_Rescaled.push_back(&c);  // shapes are sized at creation; rebuilt after the pass
            // No pose is set here, because the rebuild makes the collider at the object's current
            // placement.
            return;
        }
    }
    m_World.SetPose(c.m_Id, t.Position(), t.Rotation());
}

void PhysicsSubsystem::SyncTransforms() {
    for (Collider* c : m_Colliders) Sync(*c);
    // Rebuilding re-registers, so it waits until the pass over the list is done.
    for (size_t i = 0; i < m_Rescaled.size(); ++i) m_Rescaled[i]->Rebuild();
    m_Rescaled.clear();
}

void PhysicsSubsystem::OnBeforePhysics() { SyncTransforms(); }

void PhysicsSubsystem::OnSimulate(float step) {
    SyncTransforms();
    m_World.Step(step);
    for (Collider* c : m_Colliders) {
        if (m_World.Kind(c->m_Id) != BodyKind::Dynamic) continue;
        Transform& t = c->GetTransform();
        t.SetPositionAndRotation(m_World.Position(c->m_Id), m_World.Rotation(c->m_Id));
        // Without this, the next Sync would take the write-back for a move and teleport the body
        // to its own pose.
        c->m_SyncedVersion = t.Version();
    }
    // Handlers may enable, disable or destroy colliders: work from a copy and re-check each pair.
    const auto entries = m_World.TriggerEntries();
    m_Delivering.assign(entries.begin(), entries.end());
    for (const TriggerEntry& e : m_Delivering) {
        if (!m_World.IsEnabled(e.trigger) || !m_World.IsEnabled(e.other)) continue;
        auto* trigger = static_cast<Collider*>(m_World.UserData(e.trigger));
        auto* other = static_cast<Collider*>(m_World.UserData(e.other));
        Physics::Deliver(*trigger, *other);
        // The first handler may have destroyed either collider, so both references are used again
        // only if both handles still pass.
        if (!m_World.IsEnabled(e.trigger) || !m_World.IsEnabled(e.other)) continue;
        Physics::Deliver(*other, *trigger);
    }
}

void Physics::Deliver(Collider& receiverSide, Collider& other) {
    // Refs, because a handler may destroy components of either object at once. The list's storage
    // is kept between deliveries so that steady play allocates nothing; a nested delivery (a
    // handler that steps physics) takes a fresh one.
    static std::vector<Ref<Component>> spare;
    // Moving leaves the static list empty, so a nested call cannot touch the receivers being
    // walked here.
    std::vector<Ref<Component>> receivers = std::move(spare);
    receivers.clear();
    for (const auto& c : receiverSide.GetSceneObject().Components()) receivers.emplace_back(c.get());
    Ref<Collider> otherRef(&other);
    for (auto& ref : receivers) {
        Component* c = ref.Get();
        // Checked anew for each receiver, since an earlier handler may have disabled or destroyed
        // it; once the other collider is gone, the remaining receivers are skipped.
        if (!c || c->m_DestroyQueued || !c->IsActiveAndEnabled() || c->LacksRequired() || !otherRef) continue;
        c->OnTriggerEnter(other);
    }
    receivers.clear();
    spare = std::move(receivers);
}

namespace {
// The run's subsystem, found once: colliders reach it on every change.
struct PhysicsLookup : RunState {
    PhysicsSubsystem* system = nullptr;
};
}  // namespace

// The pointer is cached in the runtime's state rather than in a static, so it is not carried over
// to another runtime.
PhysicsSubsystem& Physics::System() {
    Runtime& runtime = Runtime::Current();
    PhysicsLookup& lookup = runtime.State<PhysicsLookup>();
    if (lookup.system) return *lookup.system;
    PhysicsSubsystem* system = runtime.GetSubsystem<PhysicsSubsystem>();
    // A subsystem added here gets default settings; custom ones need it added before the first
    // use.
    if (!system) system = &runtime.AddSubsystem(std::make_unique<PhysicsSubsystem>());
    lookup.system = system;
    return *system;
}

void Physics::SyncTransforms() { System().SyncTransforms(); }

// A hit without an owning component counts as a miss and leaves the caller's result untouched;
// nothing farther along is tried.
bool Physics::Fill(const PhysicsHit& h, RaycastHit& hit) {
    auto* c = static_cast<Collider*>(h.userData);
    if (!c) return false;
    hit.collider = c;
    hit.transform = &c->GetTransform();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit& hit,
                         std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsHit h;
    // Infinity and NaN both become 100000 metres. Transforms are not synced here, so a collider
    // moved since the last sync is still found at its old place.
    if (!std::isfinite(maxDistance)) maxDistance = 1e5f;  // "unbounded" in a level-sized world
    return World().SphereCast(origin, radius, direction, maxDistance, h, layerMask, triggers) && Fill(h, hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsHit h;
    if (!std::isfinite(maxDistance)) maxDistance = 1e5f;
    return World().Raycast(origin, direction, maxDistance, h, layerMask, triggers) && Fill(h, hit);
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<MeshCollider>();
    registry.Register<CharacterController>();
    registry.Register<RigidBody>();
}

}  // namespace tf
