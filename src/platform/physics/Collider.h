#pragma once
// Collider components: a shape on a scene object, mirrored into the runtime's physics world.
//
// A collider follows its object's transform (position, rotation and scale): moving the transform
// moves the collider at the next physics step or at Physics::SyncTransforms(). Without a
// RigidBody it is kinematic (creatures are moved by their transforms); a RigidBody on the same
// object makes it dynamic or keeps it kinematic. Disabling the component or its object takes the
// collider out of the world; enabling it again inside a trigger reports a new entry. A disabled
// kinematic collider keeps its world object, switched off, and takes it up again when it is enabled
// with the same shape, so switching a trigger on and off (a bite) builds nothing.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace tf {

class PhysicsSubsystem;
class RigidBody;

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    /// 0..31; the world's layer matrix decides which layers meet.
    int Layer() const { return m_Layer; }
    void SetLayer(int layer);
    /// Offset of the shape in the object's local space.
    Vec3 Center() const { return m_Center; }
    void SetCenter(const Vec3& center);
    /// The world's handle while the collider is enabled; null otherwise.
    ColliderId Id() const { return m_Id; }
    /// The RigidBody on the same object, if any.
    RigidBody* AttachedRigidBody() const;
    /// Navigation area 0..15 when navigation meshes may walk on this collider; -1 (the default)
    /// when they may not. Read when a mesh is built, so a change affects the next build only.
    int NavigationArea() const { return m_NavigationArea; }
    void SetNavigationArea(int area);

protected:
    Collider() = default;

    /// The shape at scale 1; the runtime applies the transform's scale and pose.
    virtual ColliderDesc Describe() const { return {}; }
    /// False while there is nothing to make (a mesh without triangles yet).
    virtual bool HasShape() const { return true; }
    /// Makes this collider in `world` at the object's current placement.
    virtual ColliderId CreateIn(PhysicsWorld& world);
    /// Rebuilds the world's collider after a shape setting changed (no-op while disabled).
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class T, class Builder>
    static void ReflectCommon(Builder& t) {
        t.Field("isTrigger", &T::m_IsTrigger);
        t.Field("center", &T::m_Center);
        t.Field("layer", &T::m_Layer).Range(0, kLayerCount - 1);
        t.Field("navigationArea", &T::m_NavigationArea).Range(-1, 15);
    }

    bool m_IsTrigger = false;
    Vec3 m_Center{0};
    int m_Layer = 0;
    int m_NavigationArea = -1;

private:
    friend class PhysicsSubsystem;
    friend class Physics;
    friend class RigidBody;
    friend class CharacterController;

    /// Whether enabling again may take up the parked world object (same shape, kind and scale).
    bool MatchesParked() const;

    ColliderId m_Id;
    ColliderId m_ParkedId;  // the switched-off world object of a disabled collider
    ColliderDesc m_ParkedAs;  // its shape settings (never a mesh, so no vertices)
    PhysicsSubsystem* m_System = nullptr;
    std::uint64_t m_SyncedVersion = 0;
    Vec3 m_SyncedScale{1};
};

}  // namespace tf
