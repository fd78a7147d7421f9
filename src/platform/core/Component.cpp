/*
 * Forwards most component, object and free-function calls to the current Runtime, which keeps the
 * routines and delayed calls and carries out activation and destruction. Decided here are the
 * ownership of an attached component, when a routine is refused, how transform walks share a
 * stack, and how an object's path is put together. The forwarding calls need a current Runtime.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace tf {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_Owner->GetTransform(); }

void Component::SetEnabled(bool enabled) { Runtime::Current().SetComponentEnabled(*this, enabled); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Checked separately because a component queued for destruction can still sit on an active
    // object until the frame ends. The component's own enabled switch is not tested, so a disabled
    // component on an active object may start routines.
    if (m_DestroyQueued) {
        Log::Warning("routine: not started because the component is being destroyed", m_Owner);
        return {};
    }
    if (!m_Owner->ActiveInHierarchy()) {
        Log::Warning("routine: not started because the object is inactive", m_Owner);
        return {};
    }
    return RoutineHandle(Runtime::Current().Routines().Start(this, std::move(routine)));
}

void Component::StopAllRoutines() { Runtime::Current().Routines().StopOwner(this); }

void Component::CallAfter(float seconds, std::function<void()> fn) {
    Runtime::Current().AddDelayedCall(*this, seconds, std::move(fn));
}

void Component::CancelCalls() { Runtime::Current().CancelDelayedCalls(*this); }

// A component that was never attached has no owner to take an id from.
std::string Component::LogId() const { return m_Owner ? m_Owner->Id() : Object::LogId(); }

namespace detail {
namespace {
// One stack per thread, kept between walks so that its memory is reused.
thread_local std::vector<const Transform*> t_WalkStack;
thread_local bool t_WalkStackInUse = false;
}  // namespace

// The first walk on a thread takes the shared stack; a walk begun inside it finds the flag set and
// uses its own vector. Both initialisers must read the flag before the body sets it.
WalkStack::WalkStack() : m_Stack(t_WalkStackInUse ? &m_Own : &t_WalkStack), m_Shared(!t_WalkStackInUse) {
    t_WalkStackInUse = true;
    m_Stack->clear();
}

WalkStack::~WalkStack() {
    // Only the walk that took the shared stack gives it back. If a nested walk reset the flag, the
    // next one would clear entries the outer walk still needs.
    if (m_Shared) {
        t_WalkStack.clear();
        t_WalkStackInUse = false;
    }
}
}  // namespace detail

SceneObject::SceneObject(std::string name, std::string id) : m_Name(std::move(name)), m_Id(std::move(id)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) { Runtime::Current().SetObjectActive(*this, active); }

Component* SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component* c = component.get();
    // Owner and type must be in place before the runtime hears of the component, since its hooks
    // may use both.
    c->m_Owner = this;
    c->m_Type = &type;
    m_Components.push_back(std::move(component));
    if (m_Destroying) {
        // It goes with the object; it never runs a hook.
        c->m_DestroyQueued = true;
        Log::Warning("scene: " + std::string(c->TypeName()) + " added while its object is being destroyed stays inert", this);
        return c;
    }
    // Staged objects may still be thrown away, so their components are not announced to the
    // runtime here.
    if (!m_Staged) Runtime::Current().OnComponentAttached(*c);
    return c;
}

std::string SceneObject::Path() const {
    std::vector<const std::string*> names{&m_Name};  // leaf first; joined root first
    // Counts one extra character for each separator: Hand under Arm under Root gives 4 + (3 + 1) +
    // (4 + 1) = 13, the length of "Root/Arm/Hand".
    size_t length = m_Name.size();
    for (const Transform* t = m_Transform->Parent(); t; t = t->Parent()) {
        names.push_back(&t->GetSceneObject().Name());
        length += names.back()->size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) path += '/';
        path += **it;
    }
    return path;
}

// Free functions ---------------------------------------------------------------------------------

SceneObject& CreateObject(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

void Destroy(Object* object) {
    // Null and objects that are no longer alive are ignored, so a repeated request does no harm
    // while the pointer is valid.
    if (object && object->IsAlive()) Runtime::Current().Destroy(*object);
}

void DestroyNow(Object* object) {
    if (object && object->IsAlive()) Runtime::Current().DestroyNow(*object);
}

void KeepAcrossScenes(SceneObject& object) { Runtime::Current().KeepAcrossScenes(object); }

SceneObject& Clone(const SceneObject& original, Transform* parent) {
    return Runtime::Current().Clone(original, parent);
}

}  // namespace tf
