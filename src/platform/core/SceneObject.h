#pragma once
// Scene objects: a name, an active flag, a Transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace tf {

struct Scene;

namespace detail {
/// The stack of a hierarchy walk. Walks reuse one per thread, so that steady frames allocate
/// nothing; a walk started inside another gets a stack of its own.
class WalkStack {
public:
    WalkStack();
    ~WalkStack();
    WalkStack(const WalkStack&) = delete;
    WalkStack& operator=(const WalkStack&) = delete;
    std::vector<const Transform*>& Get() { return *m_Stack; }

private:
    std::vector<const Transform*> m_Own;
    std::vector<const Transform*>* m_Stack;
    bool m_Shared;
};
}  // namespace detail

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    /// The id from the scene file, or a generated "#<instance id>" for objects made at run time.
    const std::string& Id() const { return m_Id; }
    std::string LogId() const override { return m_Id; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    /// Activation runs OnCreate/OnEnable below; deactivation runs OnDisable and stops routines.
    void SetActive(bool active);

    Transform& GetTransform() { return *m_Transform; }
    const Transform& GetTransform() const { return *m_Transform; }
    Scene* GetScene() const { return m_Scene; }

    /// Adds a component; on an active object its OnCreate and OnEnable run before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component), detail::TypeOf<T>());
        return raw;
    }
    /// Adds a component made elsewhere (the component registry); runs lifecycle as AddComponent.
    Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);

    /// The first component of class T (or derived), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_DestroyQueued) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_DestroyQueued) out.push_back(t);
        return out;
    }
    /// Depth first from this object; inactive objects are skipped unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const SceneObject& o) { return (found = o.GetComponent<T>()) != nullptr; });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }
    /// True while its destruction runs (the hooks of its tree); changes to its tree are refused.
    bool IsBeingDestroyed() const { return m_Destroying; }
    /// Names from the root, joined by "/".
    std::string Path() const;

private:
    friend class Runtime;
    SceneObject(std::string name, std::string id);

    /// Pre-order over this object and its descendants without recursion (hierarchies may be
    /// deep); an inactive object is skipped with its subtree unless `includeInactive`. Stops
    /// when `visit` returns true.
    template <class F>
    void VisitTree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        if (visit(*this)) return;
        if (m_Transform->Children().empty()) return;
        detail::WalkStack walk;
        auto& stack = walk.Get();
        PushChildren(stack, *m_Transform);
        while (!stack.empty()) {
            const SceneObject& o = stack.back()->GetSceneObject();
            stack.pop_back();
            if (!includeInactive && !o.m_ActiveInHierarchy) continue;
            if (visit(o)) return;
            PushChildren(stack, *o.m_Transform);
        }
    }
    static void PushChildren(std::vector<const Transform*>& stack, const Transform& t) {
        const auto& children = t.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        VisitTree(includeInactive, [&](const SceneObject& o) {
            for (const auto& c : o.m_Components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_DestroyQueued) out.push_back(t);
            return false;
        });
    }

    std::string m_Name;
    std::string m_Id;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;  // becomes true when the object joins an active place
    bool m_DestroyQueued = false;
    bool m_Destroying = false;         // its tree's OnDisable/OnDestroy are running
    bool m_Staged = false;             // built by a scene load that has not committed yet
    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;  // always m_Components[0]
    std::vector<std::unique_ptr<Component>> m_Components;
    size_t m_Index = 0;                // place in the runtime's object table
};

template <class T>
T* Component::GetComponent() const {
    return m_Owner->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_Owner->GetComponentInChildren<T>(includeInactive);
}

}  // namespace tf
