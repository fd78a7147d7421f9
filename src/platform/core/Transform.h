#pragma once
// Transform: an object's place in the hierarchy and in space.
//
// Local values are relative to the parent; world values are derived and cached. Rotations are
// quaternions; Euler accessors use the runtime's convention (degrees, z then x then y, read back
// in [0, 360)).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tf {

class Transform final : public Component {
    TF_COMPONENT(Transform)
public:
    Transform() = default;

    Transform* Parent() const { return m_Parent; }
    /// Re-parents; with `worldPositionStays` the world placement is kept, otherwise the local one.
    /// A null parent makes the object a root of its scene. Refuses (with a warning) to create a
    /// cycle, or to move an object into or out of a tree that is being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return m_Children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform& Root();
    /// Direct child by object name, or a "/"-separated path of names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    Vec3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const { return Math::EulerAngles(m_LocalRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Math::Euler(degrees)); }
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const Vec3& s);

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Math::Euler(degrees)); }
    /// World scale, ignoring any skew from rotated parents.
    Vec3 LossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * Math::Forward; }
    Vec3 Right() const { return Rotation() * Math::Right; }
    Vec3 Up() const { return Rotation() * Math::Up; }
    /// Turns the object so that its forward is `forward`.
    void SetForward(const Vec3& forward);

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    /// Rotation only: scale does not change a direction.
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    /// Position, rotation and scale applied; scale changes the length.
    Vec3 TransformVector(const Vec3& local) const;

    /// World-space move; `relativeToSelf` moves along the object's own axes.
    void Translate(const Vec3& delta, bool relativeToSelf = false);
    /// Euler degrees; `relativeToSelf` turns about the object's own axes.
    void Rotate(const Vec3& eulerDegrees, bool relativeToSelf = true);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Math::Up);

    /// Increases whenever this transform's world placement changes (own or an ancestor's), so
    /// mirrors in other libraries can tell when to sync.
    std::uint64_t Version() const;

private:
    friend class SceneObject;
    friend class Runtime;
    void MarkDirty();
    void DetachFromParent();

    Vec3 m_LocalPosition{0};
    Quat m_LocalRotation{1, 0, 0, 0};
    Vec3 m_LocalScale{1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    size_t m_RootSlot = 0;  // a hint to its place in the scene's roots while a destroy batch runs

    mutable Mat4 m_World{1};
    mutable Quat m_WorldRotation{1, 0, 0, 0};
    mutable bool m_Dirty = true;
    std::uint64_t m_Version = 1;
};

}  // namespace tf
