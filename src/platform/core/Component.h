#pragma once
// Components: behaviour attached to scene objects, called by the runtime at fixed lifecycle points.
//
// Lifecycle (see docs/runtime.md for the frame order):
//   OnCreate    once, when the component first belongs to an active hierarchy
//   OnEnable    each time it becomes enabled and active in the hierarchy
//   OnStart     once, just before its first update
//   OnUpdate / OnLateUpdate / OnPhysicsStep / OnGui    while enabled and started
//   OnTriggerEnter   when another collider enters a trigger of this object (or this collider enters one)
//   OnDisable   when it stops being enabled and active; its object's deactivation also stops routines
//   OnQuit      when the application quits, for every created component
//   OnDestroy   once, at the end of the frame in which it was destroyed (only if OnCreate ran)
//
// Each concrete class puts TF_COMPONENT(ClassName) in its body. Hooks are virtual and optional; the
// runtime only dispatches per-frame hooks to classes that override them. Hooks must be protected
// or public. A component's constructor must have no side effects: scene loads construct first and
// may throw the staged objects away.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tf {

class SceneObject;
class Transform;
class Collider;
class Component;

enum HookBits : unsigned {
    HookUpdate = 1u << 0,
    HookLateUpdate = 1u << 1,
    HookPhysicsStep = 1u << 2,
    HookGui = 1u << 3,
};

/// What the runtime knows of a component class.
struct ComponentType {
    std::string_view name;
    std::type_index type;
    int executionOrder = 0;  ///< lower runs first; default 0
    unsigned hooks = 0;      ///< HookBits of the per-frame hooks the class overrides
};

namespace detail {
template <class T>
concept HasExecutionOrder = requires { T::ExecutionOrder; };

template <class T>
const ComponentType& TypeOf() {
    static const ComponentType type{T::StaticTypeName, std::type_index(typeid(T)),
                                    [] {
                                        if constexpr (HasExecutionOrder<T>)
                                            return static_cast<int>(T::ExecutionOrder);
                                        else
                                            return 0;
                                    }(),
                                    T::StaticHooks()};
    return type;
}
}  // namespace detail

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view TypeName() const = 0;
    const ComponentType& Type() const { return *m_Type; }

    SceneObject& GetSceneObject() const { return *m_Owner; }
    /// False for a component made on its own (tools, tests) and never attached to an object.
    bool IsAttached() const { return m_Owner != nullptr; }
    Transform& GetTransform() const;

    /// The authored switch; a disabled component gets no per-frame calls.
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// OnEnable has run and OnDisable has not: enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return m_EnabledState; }
    /// It came to start without a reference its Reflect marks Required(): it logged one error
    /// naming them and is inert (no OnStart, no per-frame or trigger calls).
    bool LacksRequired() const { return m_LacksRequired; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Runs `routine` at once up to its first wait; it is owned by this component from then on.
    /// Refused (with a warning) when the object is not active in the hierarchy.
    RoutineHandle StartRoutine(Routine routine);
    /// Ends every routine of this component without running further steps.
    void StopAllRoutines();
    /// Calls `fn` once after `seconds` of game time, unless cancelled or this component is destroyed.
    void CallAfter(float seconds, std::function<void()> fn);
    void CancelCalls();

    std::string LogId() const override;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnQuit() {}
    virtual void OnDestroy() {}
    virtual void OnGui() {}

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Physics;

    SceneObject* m_Owner = nullptr;
    const ComponentType* m_Type = nullptr;
    bool m_Enabled = true;
    bool m_EnabledState = false;
    bool m_Created = false;
    bool m_Started = false;
    bool m_LacksRequired = false;
    bool m_PendingStart = false;
    bool m_DestroyQueued = false;
    std::uint64_t m_EnableSeq = 0;
    size_t m_PendingIndex = 0;  // place in the runtime's pending-start list while m_PendingStart
};

}  // namespace tf

/// Declares a concrete component class: its type name for scene files and dumps, and its hooks.
#define TF_COMPONENT(Type)                                                                               \
public:                                                                                                  \
    static constexpr std::string_view StaticTypeName = #Type;                                            \
    std::string_view TypeName() const override { return StaticTypeName; }                                \
    static constexpr unsigned StaticHooks() {                                                            \
        using Self = Type;                                                                               \
        using Base = ::tf::Component;                                                                    \
        return (std::is_same_v<decltype(&Self::OnUpdate), void (Base::*)()> ? 0u : ::tf::HookUpdate) |      \
               (std::is_same_v<decltype(&Self::OnLateUpdate), void (Base::*)()> ? 0u : ::tf::HookLateUpdate) | \
               (std::is_same_v<decltype(&Self::OnPhysicsStep), void (Base::*)()> ? 0u : ::tf::HookPhysicsStep) | \
               (std::is_same_v<decltype(&Self::OnGui), void (Base::*)()> ? 0u : ::tf::HookGui);             \
    }                                                                                                    \
                                                                                                         \
private:
