#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace tf {

void Transform::MarkDirty() {
    m_Dirty = true;
    ++m_Version;
    for (Transform* child : m_Children) child->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (m_Dirty) {
        Mat4 local = glm::translate(Mat4(1), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                     glm::scale(Mat4(1), m_LocalScale);
        if (m_Parent) {
            m_World = m_Parent->LocalToWorld() * local;
            m_WorldRotation = glm::normalize(m_Parent->Rotation() * m_LocalRotation);
        } else {
            m_World = local;
            m_WorldRotation = m_LocalRotation;
        }
        m_Dirty = false;
    }
    return m_World;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
    LocalToWorld();
    return m_WorldRotation;
}

Vec3 Transform::LossyScale() const {
    return m_Parent ? m_Parent->LossyScale() * m_LocalScale : m_LocalScale;
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_LocalPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    m_LocalRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    m_LocalScale = s;
    MarkDirty();
}

void Transform::SetPosition(const Vec3& p) {
    m_LocalPosition = m_Parent ? Vec3(m_Parent->WorldToLocal() * Vec4(p, 1)) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->Rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vec3& forward) { SetRotation(Math::LookRotation(forward, Math::Up)); }

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 Transform::TransformVector(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 0)); }

void Transform::Translate(const Vec3& delta, bool relativeToSelf) {
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool relativeToSelf) {
    const Quat turn = Math::Euler(eulerDegrees);
    if (relativeToSelf)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat turn = Math::AngleAxis(degrees, axis);
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - Position();
    if (glm::length(dir) > 1e-6f) SetRotation(Math::LookRotation(dir, worldUp));
}

std::uint64_t Transform::Version() const { return m_Version; }

int Transform::SiblingIndex() const {
    const auto& siblings = m_Parent ? m_Parent->m_Children : Runtime::Current().RootTransformsOf(GetSceneObject());
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = m_Parent ? m_Parent->m_Children : Runtime::Current().RootTransformsOf(GetSceneObject());
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children)
            if (child->GetSceneObject().Name() == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!m_Parent) return;
    std::erase(m_Parent->m_Children, this);
    m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Warning("scene: cannot parent an object under its own child", &GetSceneObject());
        return;
    }
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Runtime::Current().Reparent(GetSceneObject(), parent);
    if (worldPositionStays) {
        m_LocalPosition = parent ? Vec3(parent->WorldToLocal() * Vec4(worldPos, 1)) : worldPos;
        m_LocalRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * worldRot : worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
        m_LocalScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    MarkDirty();
}

}  // namespace tf
