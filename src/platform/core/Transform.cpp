/*
 * Stores each transform's pose relative to its parent and computes the world matrix and rotation
 * only when asked. Setters write local values and call MarkDirty, which flags the whole subtree;
 * LocalToWorld later recomputes just the stale chain above the transform being read. World-space
 * setters convert through the parent's world pose first. Code that changes a local value or a
 * parent link must end in MarkDirty, or readers keep getting the old cached pose.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace tf {

namespace {
// Scratch space for the hierarchy walks below, which call no hooks and so never nest: deep
// hierarchies need no recursion, and steady frames no allocation.
std::vector<const Transform*>& Scratch() {
    thread_local std::vector<const Transform*> scratch;
    return scratch;
}
}  // namespace

void Transform::MarkDirty() {
    // Descendants that are already dirty are still visited, since their version numbers must rise
    // on every change, not just the first one after a read.
    m_Dirty = true;
    ++m_Version;
    if (m_Children.empty()) return;
    auto& stack = Scratch();
    stack.assign(m_Children.begin(), m_Children.end());
    while (!stack.empty()) {
        auto* t = const_cast<Transform*>(stack.back());
        stack.pop_back();
        t->m_Dirty = true;
        ++t->m_Version;
        stack.insert(stack.end(), t->m_Children.begin(), t->m_Children.end());
    }
}

const Mat4& Transform::LocalToWorld() const {
    if (!m_Dirty) return m_World;
    // A clean transform has clean ancestors (marking dirty reaches every descendant), so the
    // dirty ones form a chain up from here: gather it, then compute from the top down.
    auto& chain = Scratch();
    chain.clear();
    // Stops at the first clean ancestor, whose m_World can be used as it stands.
    for (const Transform* t = this; t && t->m_Dirty; t = t->m_Parent) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        // The rightmost factor applies first: scale, then rotation, then translation. With scale
        // 2, no rotation and position (10,0,0), the local point (1,0,0) lands at (12,0,0).
        const Mat4 local = glm::translate(Mat4(1), t.m_LocalPosition) * glm::mat4_cast(t.m_LocalRotation) *
                           glm::scale(Mat4(1), t.m_LocalScale);
        if (t.m_Parent) {
            t.m_World = t.m_Parent->m_World * local;
            // Rotation is carried separately because scale mixed into the matrix would distort a
            // rotation extracted from it; normalizing stops rounding errors building up down the
            // chain.
            t.m_WorldRotation = glm::normalize(t.m_Parent->m_WorldRotation * t.m_LocalRotation);
        } else {
            t.m_World = local;
            t.m_WorldRotation = t.m_LocalRotation;
        }
        t.m_Dirty = false;
    }
    chain.clear();
    return m_World;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// Column 3 of a glm matrix holds the translation.
Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
    // Called for its side effect: it refreshes m_WorldRotation along with the matrix.
    LocalToWorld();
    return m_WorldRotation;
}

// Multiplies scales component by component up the chain and ignores the rotations between, so
// under a rotated, unevenly scaled parent it differs from the stretch in the matrix.
Vec3 Transform::LossyScale() const {
    Vec3 scale = m_LocalScale;
    for (const Transform* t = m_Parent; t; t = t->m_Parent) scale = t->m_LocalScale * scale;
    return scale;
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
    // Undoes the parent's rotation first: if parent and target are both turned 90 degrees about Y,
    // the local rotation becomes identity.
    m_LocalRotation = glm::normalize(m_Parent ? glm::inverse(m_Parent->Rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vec3& forward) { SetRotation(Math::LookRotation(forward, Math::Up)); }

// A fourth component of 1 lets the translation apply; TransformVector passes 0, which keeps
// rotation and scale but drops the translation.
Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 Transform::TransformVector(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 0)); }

void Transform::Translate(const Vec3& delta, bool relativeToSelf) {
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool relativeToSelf) {
    const Quat turn = Math::Euler(eulerDegrees);
    // Multiplying the turn on the right rotates about the object's own axes, on the left about the
    // world axes.
    if (relativeToSelf)
        SetLocalRotation(m_LocalRotation * turn);
    else
        SetRotation(turn * Rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat turn = Math::AngleAxis(degrees, axis);
    // Rotates the offset from the pivot, then the object itself: at (5,0,0), half a turn about Y
    // around (2,0,0) takes offset (3,0,0) to (-3,0,0), giving (-1,0,0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - Position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) > 1e-6f) SetRotation(Math::LookRotation(dir, worldUp));
}

std::uint64_t Transform::Version() const { return m_Version; }

int Transform::SiblingIndex() const {
    // Objects without a parent are ordered in a root list held by the runtime.
    const auto& siblings = m_Parent ? m_Parent->m_Children : Runtime::Current().RootTransformsOf(GetSceneObject());
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = m_Parent ? m_Parent->m_Children : Runtime::Current().RootTransformsOf(GetSceneObject());
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the erase, so the upper limit is the end of the shortened list: in A, B, C,
    // moving A to 2 or to 9 both give B, C, A.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return *t;
}

// Walks one name per level. An empty path returns this transform, and "a/" finds the same as "a".
// Among children sharing a name the first is taken, with no return to the others if the rest of
// the path fails below it.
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

// A transform counts as its own child here, which is how SetParent also refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    // A leaf is nobody's ancestor: linking a long chain top-down stays linear.
    if (&ancestor != this && ancestor.m_Children.empty()) return false;
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

// Only unlinks the two ends; it neither marks the transform dirty nor adds it to a root list, so
// that is left to the caller.
void Transform::DetachFromParent() {
    if (!m_Parent) return;
    std::erase(m_Parent->m_Children, this);
    m_Parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // A cycle would make every walk up the parents endless.
    if (parent && parent->IsChildOf(*this)) {
        Log::Warning("scene: cannot parent an object under its own child", &GetSceneObject());
        return;
    }
    if (GetSceneObject().IsBeingDestroyed() || (parent && parent->GetSceneObject().IsBeingDestroyed())) {
        Log::Warning("scene: cannot re-parent into or out of an object that is being destroyed", &GetSceneObject());
        return;
    }
    Vec3 worldPos{0}, worldScale{1};
    Quat worldRot{1, 0, 0, 0};
    // The world pose has to be read before Reparent, while the old parent still defines it.
    // Without worldPositionStays the local values are kept and the object moves with its new
    // parent.
    if (worldPositionStays) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    Runtime::Current().Reparent(GetSceneObject(), parent);
    if (worldPositionStays) {
        m_LocalPosition = parent ? Vec3(parent->WorldToLocal() * Vec4(worldPos, 1)) : worldPos;
        m_LocalRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * worldRot : worldRot);
        const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; a parent axis of 0 gives 0 rather
        // than a division by zero.
        m_LocalScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    MarkDirty();
}

}  // namespace tf
