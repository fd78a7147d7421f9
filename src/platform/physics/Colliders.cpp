// The collider components, the character controller and the rigid body.

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace tf {

// Collider --------------------------------------------------------------------------------------

Collider::~Collider() {
    // Objects dropped without lifecycle calls (a failed load, the end of a run) still leave the world.
    if (m_System) m_System->Unregister(*this);
}

// Looked up on each call and not cached, so a body added or removed later is seen.
RigidBody* Collider::AttachedRigidBody() const { return GetComponent<RigidBody>(); }

// Joins the subclass's unscaled shape with the object's current pose, scale and common settings.
// OnEnable and Rebuild both come through here, so a setting that must survive a rebuild has to be
// copied into the description.
ColliderId Collider::CreateIn(PhysicsWorld& world) {
    ColliderDesc d = Describe();
    const Transform& t = GetTransform();
    d.position = t.Position();
    d.rotation = t.Rotation();
    d.scale = t.LossyScale();
    d.center = m_Center;
    d.isTrigger = m_IsTrigger;
    d.layer = m_Layer;
    // Handed back by the world as a void pointer; trigger delivery and the ray queries cast it to
    // Collider to find the component.
    d.userData = this;
    if (d.shape == ColliderShape::Mesh) {
        d.kind = BodyKind::Static;
    } else {
        d.kind = BodyKind::Kinematic;
        const RigidBody* body = AttachedRigidBody();
        // Only the collider that the body itself picks turns dynamic. With a box and a sphere on
        // one object, the first in component order falls under the body and the other stays
        // kinematic.
        if (body && body->IsActiveAndEnabled() && !body->IsKinematic() && body->BodyCollider() == this) {
            d.kind = BodyKind::Dynamic;
            d.mass = body->Mass();
            d.useGravity = body->UseGravity();
        }
    }
    return world.CreateCollider(d);
}

// Compares the settings that are fixed when the world object is made. Trigger flag and layer are
// left out because Unpark sends them anyway. A collider that would now be dynamic never matches,
// since only kinematic objects are parked.
bool Collider::MatchesParked() const {
    const ColliderDesc d = Describe();
    const ColliderDesc& p = m_ParkedAs;
    const RigidBody* body = AttachedRigidBody();
    const bool wouldBeDynamic = body && body->IsActiveAndEnabled() && !body->IsKinematic() && body->BodyCollider() == this;
    return !wouldBeDynamic && d.shape == p.shape && d.halfExtents == p.halfExtents && d.radius == p.radius &&
           d.height == p.height && m_Center == p.center &&
           !glm::any(glm::greaterThan(glm::abs(GetTransform().LossyScale() - p.scale), Vec3(1e-6f)));
}

void Collider::OnEnable() {
    PhysicsSubsystem& system = Physics::System();
    if (m_ParkedId) {
        // The parked object is reused only if it belongs to the current run's subsystem and its
        // handle is still valid.
        if (m_System == &system && system.World().IsValid(m_ParkedId) && HasShape() && MatchesParked()) {
            system.Unpark(*this);
            return;
        }
        if (m_System) m_System->Unregister(*this);  // settings changed while disabled: made anew
    }
    // Set before the shape is checked, because Rebuild does nothing without it: a mesh collider
    // enabled while empty gets its world object once SetMesh supplies triangles.
    m_System = &system;
    if (!HasShape()) return;
    m_Id = CreateIn(system.World());
    if (!m_Id) {
        Log::Warning("physics: " + std::string(TypeName()) + " has an impossible shape and takes no part", this);
        return;
    }
    // Records the placement the world object was made with, so the next Sync finds nothing to do
    // until the transform changes.
    m_SyncedVersion = GetTransform().Version();
    m_SyncedScale = GetTransform().LossyScale();
    system.Register(*this);
}

void Collider::OnDisable() {
    // Park refuses meshes, dynamic bodies, character controllers and colliders without a world
    // object; those are unregistered and made anew on the next enable.
    if (m_System && !m_System->Park(*this)) m_System->Unregister(*this);
}

void Collider::OnDestroy() {
    if (m_System) m_System->Unregister(*this);
}

void Collider::Rebuild() {
    if (!m_System) return;
    if (m_ParkedId) {
        m_System->Unregister(*this);  // disabled: made with the new shape when enabled again
        return;
    }
    // Unregister clears m_System, so it is saved and put back. It stays set even if no shape
    // results, which lets a later change of settings try again.
    PhysicsSubsystem* system = m_System;
    system->Unregister(*this);
    m_System = system;
    if (!HasShape()) return;
    m_Id = CreateIn(system->World());
    if (!m_Id) {
        Log::Warning("physics: " + std::string(TypeName()) + " has an impossible shape and takes no part", this);
        return;
    }
    m_SyncedVersion = GetTransform().Version();
    m_SyncedScale = GetTransform().LossyScale();
    system->Register(*this);
}

void Collider::SetTrigger(bool trigger) {
    m_IsTrigger = trigger;
    // While disabled only the member changes; the value reaches the world through Unpark or
    // CreateIn.
    if (m_Id) m_System->World().SetTrigger(m_Id, trigger);
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Warning("physics: layer " + std::to_string(layer) + " is outside 0..31", this);
        return;
    }
    m_Layer = layer;
    if (m_Id) m_System->World().SetLayer(m_Id, layer);
}

void Collider::SetNavigationArea(int area) {
    if (area < -1 || area > 15) {
        Log::Warning("physics: navigation area " + std::to_string(area) + " is outside -1..15", this);
        return;
    }
    m_NavigationArea = area;
}

void Collider::SetCenter(const Vec3& center) {
    // The offset is part of the shape's creation settings, so it cannot be changed in place like
    // the layer.
    m_Center = center;
    Rebuild();
}

// Shapes ----------------------------------------------------------------------------------------

ColliderDesc BoxCollider::Describe() const {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    // The world takes half sizes: a box of size (2, 1, 4) is described as (1, 0.5, 2).
    d.halfExtents = m_Size * 0.5f;
    return d;
}

void BoxCollider::SetSize(const Vec3& size) {
    m_Size = size;
    Rebuild();
}

ColliderDesc SphereCollider::Describe() const {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.radius = m_Radius;
    return d;
}

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    Rebuild();
}

ColliderDesc CapsuleCollider::Describe() const {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.radius = m_Radius;
    // The two caps alone need twice the radius: radius 0.5 with height 0.6 is described with
    // height 1.0.
    d.height = std::max(m_Height, 2 * m_Radius);
    return d;
}

void CapsuleCollider::SetSize(float radius, float height) {
    m_Radius = radius;
    m_Height = height;
    Rebuild();
}

ColliderDesc MeshCollider::Describe() const {
    ColliderDesc d;
    d.shape = ColliderShape::Mesh;
    d.vertices = m_Vertices;
    d.indices.reserve(m_Triangles.size());
    // Every negative index becomes the same value, 4294967295, instead of wrapping to a different
    // large number; a plain cast would turn -2 into 4294967294.
    for (int i : m_Triangles) d.indices.push_back(i < 0 ? ~0u : std::uint32_t(i));
    return d;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    m_Vertices = std::move(vertices);
    m_Triangles = std::move(triangles);
    Rebuild();
}

// Character controller ---------------------------------------------------------------------------

ColliderId CharacterController::CreateIn(PhysicsWorld& world) {
    // Replaces the base version entirely: neither rotation, scale nor an attached RigidBody is
    // read.
    CharacterDesc d;
    d.radius = m_Radius;
    d.height = m_Height;
    d.center = m_Center;
    d.skinWidth = m_SkinWidth;
    d.slopeLimit = m_SlopeLimit;
    d.layer = m_Layer;
    d.position = GetTransform().Position();
    d.userData = this;
    return world.CreateCharacter(d);
}

unsigned CharacterController::Move(const Vec3& displacement) {
    if (!m_Id) {
        Log::Warning("physics: Move on a character controller that is not active", this);
        return CollisionNone;
    }
    m_System->Sync(*this);  // a transform set by hand since the last sync is where the move starts
    PhysicsWorld& world = m_System->World();
    m_Flags = world.MoveCharacter(m_Id, displacement);
    Transform& t = GetTransform();
    t.SetPosition(world.CharacterPosition(m_Id));
    // Writing the position raised the transform's version. Recording it keeps the next Sync from
    // sending the world's own result back as if it were a move made by hand.
    m_SyncedVersion = t.Version();
    return m_Flags;
}

void CharacterController::SetShape(float radius, float height, float skinWidth) {
    m_Radius = radius;
    m_Height = height;
    m_SkinWidth = skinWidth;
    // Changes the existing character in place, so its handle stays the same. While inactive only
    // the members change, and CreateIn reads them later.
    if (m_Id) m_System->World().SetCharacterShape(m_Id, radius, height, m_Center, skinWidth);
}

// Rigid body -------------------------------------------------------------------------------------

Collider* RigidBody::BodyCollider() const {
    // Character controllers are colliders too but are moved by Move, so they are passed over. The
    // result is null when the object has no other collider.
    for (Collider* c : GetSceneObject().GetComponents<Collider>())
        if (!dynamic_cast<CharacterController*>(c)) return c;
    return nullptr;
}

// Carries the body's settings to a collider that already exists. If the collider is enabled later,
// CreateIn reads the same settings, so either component may be enabled first. With active false
// the collider goes back to kinematic.
void RigidBody::Apply(bool active) const {
    Collider* c = BodyCollider();
    if (!c || !c->m_Id) return;
    PhysicsWorld& world = c->m_System->World();
    const bool dynamic = active && !m_IsKinematic && world.Kind(c->m_Id) != BodyKind::Static;
    if (world.Kind(c->m_Id) == BodyKind::Static) return;  // meshes stay put
    world.SetBodyKind(c->m_Id, dynamic ? BodyKind::Dynamic : BodyKind::Kinematic, m_Mass);
    world.SetUseGravity(c->m_Id, m_UseGravity);
}

void RigidBody::OnEnable() { Apply(true); }
void RigidBody::OnDisable() { Apply(false); }

void RigidBody::SetKinematic(bool kinematic) {
    m_IsKinematic = kinematic;
    if (IsActiveAndEnabled()) Apply(true);
}

void RigidBody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(mass > 0)) {
        Log::Warning("physics: a rigid body's mass must be positive", this);
        return;
    }
    m_Mass = mass;
    if (IsActiveAndEnabled()) Apply(true);
}

void RigidBody::SetUseGravity(bool useGravity) {
    m_UseGravity = useGravity;
    if (Collider* c = BodyCollider(); c && c->m_Id) c->m_System->World().SetUseGravity(c->m_Id, useGravity);
}

Quat RigidBody::Rotation() const { return GetTransform().Rotation(); }
Vec3 RigidBody::Position() const { return GetTransform().Position(); }

void RigidBody::SetRotation(const Quat& rotation) {
    // The transform is the truth; the next sync (or the one below) carries it to the body.
    GetTransform().SetRotation(rotation);
    // Syncing now lets queries made before the next step see the new pose. A disabled collider is
    // skipped and reads the transform when it is enabled.
    if (Collider* c = BodyCollider(); c && c->m_Id) c->m_System->Sync(*c);
}

void RigidBody::SetPosition(const Vec3& position) {
    GetTransform().SetPosition(position);
    if (Collider* c = BodyCollider(); c && c->m_Id) c->m_System->Sync(*c);
}

Vec3 RigidBody::Velocity() const {
    const Collider* c = BodyCollider();
    // The velocity lives in the world object only: without an enabled collider it reads as zero,
    // and SetVelocity has no effect.
    return c && c->m_Id ? c->m_System->World().LinearVelocity(c->m_Id) : Vec3(0);
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (Collider* c = BodyCollider(); c && c->m_Id) c->m_System->World().SetLinearVelocity(c->m_Id, velocity);
}

}  // namespace tf
