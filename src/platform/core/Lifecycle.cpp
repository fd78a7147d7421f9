// The lifecycle of objects and components: activation, enabling, starting, destroying, quitting.
// Every transition goes through here, so the order promises of docs/runtime.md hold in one place.

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"

namespace tf {

// Hook lists ---------------------------------------------------------------------------------

void Runtime::HookList::Add(Component* c) {
    Entry e{c->Type().executionOrder, c->m_EnableSeq, c};
    if (m_Depth > 0) {
        m_Pending.push_back(e);  // joins after the current dispatch, so it runs from the next one
        return;
    }
    auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), e, [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    m_Entries.insert(at, e);
}

void Runtime::HookList::Remove(Component* c) {
    if (auto it = std::find_if(m_Pending.begin(), m_Pending.end(), [c](const Entry& e) { return e.component == c; });
        it != m_Pending.end()) {
        m_Pending.erase(it);
        return;
    }
    const Entry key{c->Type().executionOrder, c->m_EnableSeq, c};
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    if (it == m_Entries.end() || it->component != c) return;
    if (m_Depth > 0) {
        it->component = nullptr;
        ++m_Holes;
    } else {
        m_Entries.erase(it);
    }
}

void Runtime::HookList::Merge() {
    if (m_Holes) {
        std::erase_if(m_Entries, [](const Entry& e) { return e.component == nullptr; });
        m_Holes = 0;
    }
    if (!m_Pending.empty()) {
        auto pending = std::move(m_Pending);
        m_Pending.clear();
        for (const Entry& e : pending) Add(e.component);
    }
}


// Enabling -------------------------------------------------------------------------------------

void Runtime::EnableNow(Component& c) {
    if (c.m_EnabledState || c.m_DestroyQueued) return;
    c.m_EnabledState = true;
    c.m_EnableSeq = ++m_EnableSeq;
    c.OnEnable();
    if (!c.m_EnabledState) return;  // OnEnable may switch it off again
    if (!c.m_Started) {
        if (!c.m_PendingStart) {
            c.m_PendingStart = true;
            c.m_PendingIndex = m_PendingStart.size();
            m_PendingStart.push_back(&c);
        }
        return;
    }
    const unsigned hooks = c.Type().hooks;
    if (hooks & HookUpdate) m_Update.Add(&c);
    if (hooks & HookLateUpdate) m_LateUpdate.Add(&c);
    if (hooks & HookPhysicsStep) m_PhysicsStep.Add(&c);
    if (hooks & HookGui) m_Gui.Add(&c);
}

void Runtime::DisableNow(Component& c) {
    if (!c.m_EnabledState) return;
    c.m_EnabledState = false;
    if (c.m_Started) {
        const unsigned hooks = c.Type().hooks;
        if (hooks & HookUpdate) m_Update.Remove(&c);
        if (hooks & HookLateUpdate) m_LateUpdate.Remove(&c);
        if (hooks & HookPhysicsStep) m_PhysicsStep.Remove(&c);
        if (hooks & HookGui) m_Gui.Remove(&c);
    }
    c.OnDisable();
}

void Runtime::DropPendingStart(Component& c) {
    if (!c.m_PendingStart) return;
    c.m_PendingStart = false;
    if (c.m_PendingIndex < m_PendingStart.size() && m_PendingStart[c.m_PendingIndex] == &c)
        m_PendingStart[c.m_PendingIndex] = nullptr;
}

void Runtime::RunPendingStarts() {
    // Components enabled by an OnStart start in this same pass.
    for (size_t i = 0; i < m_PendingStart.size(); ++i) {
        Component* c = m_PendingStart[i];
        if (!c) continue;
        c->m_PendingStart = false;
        m_PendingStart[i] = nullptr;
        if (!c->m_EnabledState || c->m_Started) continue;
        c->m_Started = true;
        c->OnStart();
        if (!c->m_EnabledState) continue;
        const unsigned hooks = c->Type().hooks;
        if (hooks & HookUpdate) m_Update.Add(c);
        if (hooks & HookLateUpdate) m_LateUpdate.Add(c);
        if (hooks & HookPhysicsStep) m_PhysicsStep.Add(c);
        if (hooks & HookGui) m_Gui.Add(c);
    }
    m_PendingStart.clear();
}

void Runtime::SetComponentEnabled(Component& c, bool enabled) {
    if (c.m_Enabled == enabled) return;
    c.m_Enabled = enabled;
    if (!c.m_Owner->m_ActiveInHierarchy || !c.m_Created) return;
    if (enabled)
        EnableNow(c);
    else
        DisableNow(c);
}

// Activation -----------------------------------------------------------------------------------

void Runtime::Activate(std::vector<Component*> components) {
    // Execution order first, then the order given (authoring or hierarchy order).
    std::stable_sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
        return a->Type().executionOrder < b->Type().executionOrder;
    });
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (!c || c->m_DestroyQueued || !c->m_Owner->m_ActiveInHierarchy) continue;
        if (!c->m_Created) {
            c->m_Created = true;
            c->OnCreate();
            if (!ref || !c->m_Owner->m_ActiveInHierarchy) continue;
        }
        if (c->m_Enabled) EnableNow(*c);
    }
}

void Runtime::RefreshActive(SceneObject& o, bool parentActive, std::vector<Component*>& activated) {
    const bool active = parentActive && o.m_ActiveSelf && !o.m_Staged;
    if (active == o.m_ActiveInHierarchy) {
        if (!active) return;  // an inactive branch stays inactive below
        for (Transform* child : o.m_Transform->Children())
            RefreshActive(child->GetSceneObject(), true, activated);
        return;
    }
    o.m_ActiveInHierarchy = active;
    if (active) {
        for (const auto& c : o.m_Components) activated.push_back(c.get());
    } else {
        for (const auto& c : o.m_Components) {
            DisableNow(*c);
            m_Routines->StopOwner(c.get());
        }
    }
    for (Transform* child : o.m_Transform->Children()) RefreshActive(child->GetSceneObject(), active, activated);
}

void Runtime::SetObjectActive(SceneObject& o, bool active) {
    if (o.m_ActiveSelf == active) return;
    o.m_ActiveSelf = active;
    Transform* parent = o.m_Transform->Parent();
    const bool parentActive = parent ? parent->GetSceneObject().m_ActiveInHierarchy : (o.m_Scene != nullptr);
    std::vector<Component*> activated;
    RefreshActive(o, parentActive, activated);
    if (!activated.empty()) Activate(std::move(activated));
}

void Runtime::OnComponentAttached(Component& c) {
    if (c.m_Owner->m_ActiveInHierarchy) Activate({&c});
}

// Destroying -----------------------------------------------------------------------------------

void Runtime::Destroy(Object& object) {
    if (auto* o = dynamic_cast<SceneObject*>(&object)) {
        if (o->m_DestroyQueued) return;
        o->m_DestroyQueued = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->m_DestroyQueued) return;
        if (dynamic_cast<Transform*>(c)) {
            Log::Warning("scene: a Transform cannot be destroyed; destroy its object", &c->GetSceneObject());
            return;
        }
    }
    m_DestroyQueue.push_back(&object);
}

void Runtime::ProcessDestroyQueue() {
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!m_DestroyQueue.empty()) {
        auto queue = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        std::vector<Ref<Object>> refs(queue.begin(), queue.end());
        for (auto& ref : refs)
            if (Object* obj = ref.Get()) DestroyNow(*obj);
    }
}

void Runtime::DestroyComponentNow(Component& c) {
    c.m_DestroyQueued = true;
    DisableNow(c);
    m_Routines->StopOwner(&c);
    CancelDelayedCalls(c);
    if (c.m_Created) c.OnDestroy();
    DropPendingStart(c);
    c.MarkDestroyed();
}

void Runtime::DestroyTree(SceneObject& o) {
    // Disable the whole tree first, then OnDestroy parent before children.
    o.m_DestroyQueued = true;
    for (const auto& c : o.m_Components) c->m_DestroyQueued = true;
    for (Transform* child : o.m_Transform->Children()) DestroyTree(child->GetSceneObject());
}

void Runtime::DestroyNow(Object& object) {
    if (!object.IsAlive()) return;
    if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) return;
        SceneObject& owner = *c->m_Owner;
        DestroyComponentNow(*c);
        auto& list = owner.m_Components;
        list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
        return;
    }
    auto& root = static_cast<SceneObject&>(object);
    DestroyTree(root);
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        const auto& children = o->m_Transform->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->GetSceneObject());
    }
    for (SceneObject* o : tree)
        for (const auto& c : o->m_Components) {
            DisableNow(*c);
            m_Routines->StopOwner(c.get());
        }
    for (SceneObject* o : tree)
        for (const auto& c : o->m_Components) {
            CancelDelayedCalls(*c);
            if (c->m_Created) c->OnDestroy();
            DropPendingStart(*c);
        }
    for (SceneObject* o : tree) {
        for (const auto& c : o->m_Components) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    // Detach the root from its parent or scene, then free children before parents.
    if (root.m_Transform->Parent())
        root.m_Transform->DetachFromParent();
    else if (root.m_Scene)
        std::erase(root.m_Scene->roots, root.m_Transform);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) FreeObject(**it);
}

void Runtime::FreeObject(SceneObject& o) {
    const size_t index = o.m_Index;
    if (index >= m_Objects.size() || m_Objects[index].get() != &o) return;
    if (index != m_Objects.size() - 1) {
        std::swap(m_Objects[index], m_Objects.back());
        m_Objects[index]->m_Index = index;
    }
    m_Objects.pop_back();
}

// Quitting -------------------------------------------------------------------------------------

void Runtime::Shutdown() {
    if (m_ShutDown || m_ShuttingDown) return;
    m_ShuttingDown = true;
    for (SceneObject* o : AllObjects(true)) {
        std::vector<Ref<Component>> refs;
        for (const auto& c : o->m_Components) refs.emplace_back(c.get());
        for (auto& ref : refs)
            if (Component* c = ref.Get(); c && c->m_Created) c->OnQuit();
    }
    for (const auto& scene : m_Scenes) {
        auto roots = scene->roots;
        std::vector<Ref<SceneObject>> refs;
        for (Transform* t : roots) refs.emplace_back(&t->GetSceneObject());
        for (auto& ref : refs)
            if (ref) DestroyNow(*ref);
    }
    m_Scenes.clear();
    // Staged or detached leftovers (a scene load that threw) go without lifecycle calls.
    while (!m_Objects.empty()) {
        SceneObject& o = *m_Objects.back();
        for (const auto& c : o.m_Components) c->MarkDestroyed();
        o.MarkDestroyed();
        m_Objects.pop_back();
    }
    m_Routines->StopAll();
    m_Calls.clear();
    EachSubsystem([](Subsystem& s) { s.OnShutdown(); });
    m_ShutDown = true;
}

}  // namespace tf
