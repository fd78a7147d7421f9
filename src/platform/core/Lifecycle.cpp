// The lifecycle of objects and components: activation, enabling, starting, destroying, quitting.
// Every transition goes through here, so the order promises of docs/runtime.md hold in one place.

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ComponentRegistry.h"

namespace tf {

namespace {
// Spare lists for activation walks, so that switching an object on and off in steady play
// allocates nothing. Each walk takes its own lists: hooks may switch other objects meanwhile.
template <class T>
class SpareLists {
public:
    static std::vector<T> Take() {
        auto& spare = Spare();
        if (spare.empty()) return {};
        std::vector<T> list = std::move(spare.back());
        spare.pop_back();
        return list;
    }
    static void Give(std::vector<T>&& list) {
        list.clear();
        auto& spare = Spare();
        if (spare.size() < 16) spare.push_back(std::move(list));
    }

private:
    static std::vector<std::vector<T>>& Spare() {
        thread_local std::vector<std::vector<T>> spare;
        return spare;
    }
};
}  // namespace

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
    // Holes keep their keys, so the list stays sorted for the binary searches.
    it->component = nullptr;
    ++m_Holes;
    if (m_Depth == 0 && m_Holes * 2 > m_Entries.size()) Compact();
}

void Runtime::HookList::Compact() {
    std::erase_if(m_Entries, [](const Entry& e) { return e.component == nullptr; });
    m_Holes = 0;
}

void Runtime::HookList::Merge() {
    if (m_Holes) Compact();
    if (!m_Pending.empty()) {
        auto pending = std::move(m_Pending);
        m_Pending.clear();
        for (const Entry& e : pending) Add(e.component);
        pending.clear();
        if (m_Pending.empty()) m_Pending.swap(pending);  // keeps its storage for the next dispatch
    }
}


// Enabling -------------------------------------------------------------------------------------

namespace {

/// False, after one error naming them, when `c` lacks references its Reflect marks Required().
bool HasRequired(const Component& c) {
    const ComponentInfo* info = ComponentRegistry::Instance().FindFor(c);
    const std::string missing = info ? info->MissingRequired(c) : std::string();
    if (missing.empty()) return true;
    Log::Error(std::string(c.TypeName()) + " on \"" + c.GetSceneObject().Name() + "\": setting not set: " + missing, &c);
    return false;
}

}  // namespace

void Runtime::EnableNow(Component& c) {
    if (c.m_EnabledState || c.m_DestroyQueued) return;
    c.m_EnabledState = true;
    c.m_EnableSeq = ++m_EnableSeq;
    c.OnEnable();
    if (!c.m_EnabledState || c.m_LacksRequired) return;  // OnEnable may switch it off again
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
    if (c.m_Started && !c.m_LacksRequired) {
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
        if (!HasRequired(*c)) {
            c->m_LacksRequired = true;
            continue;
        }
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
    const auto earlier = [](const Component* a, const Component* b) {
        return a->Type().executionOrder < b->Type().executionOrder;
    };
    if (components.size() <= 32) {
        // An insertion sort is stable too and, unlike std::stable_sort, needs no buffer.
        for (size_t i = 1; i < components.size(); ++i)
            for (size_t j = i; j > 0 && earlier(components[j], components[j - 1]); --j)
                std::swap(components[j], components[j - 1]);
    } else {
        std::stable_sort(components.begin(), components.end(), earlier);
    }
    std::vector<Ref<Component>> refs = SpareLists<Ref<Component>>::Take();
    refs.assign(components.begin(), components.end());
    SpareLists<Component*>::Give(std::move(components));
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
    SpareLists<Ref<Component>>::Give(std::move(refs));
}

void Runtime::RefreshActive(SceneObject& top, bool parentActive, std::vector<Component*>& activated) {
    // First bring the flags of the whole subtree up to date without calling any hook, so that no
    // hook runs while the hierarchy is being walked; then disable what went inactive, checking
    // each component again, since an earlier OnDisable may have changed the tree.
    std::vector<Ref<Component>> deactivated = SpareLists<Ref<Component>>::Take();
    std::vector<std::pair<SceneObject*, bool>> stack = SpareLists<std::pair<SceneObject*, bool>>::Take();
    stack.emplace_back(&top, parentActive);
    while (!stack.empty()) {
        auto [o, above] = stack.back();
        stack.pop_back();
        const bool active = above && o->m_ActiveSelf && !o->m_Staged;
        if (active != o->m_ActiveInHierarchy) {
            o->m_ActiveInHierarchy = active;
            for (const auto& c : o->m_Components)
                if (active)
                    activated.push_back(c.get());
                else
                    deactivated.emplace_back(c.get());
        } else if (!active) {
            continue;  // an inactive branch stays inactive below
        }
        const auto& children = o->m_Transform->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(&(*it)->GetSceneObject(), active);
    }
    for (auto& ref : deactivated) {
        Component* c = ref.Get();
        if (!c || c->m_Owner->m_ActiveInHierarchy) continue;  // gone, or woken again by a hook
        DisableNow(*c);
        m_Routines->StopOwner(c);
    }
    SpareLists<Ref<Component>>::Give(std::move(deactivated));
    SpareLists<std::pair<SceneObject*, bool>>::Give(std::move(stack));
}

void Runtime::SetObjectActive(SceneObject& o, bool active) {
    if (o.m_ActiveSelf == active) return;
    o.m_ActiveSelf = active;
    Transform* parent = o.m_Transform->Parent();
    const bool parentActive = parent ? parent->GetSceneObject().m_ActiveInHierarchy : (o.m_Scene != nullptr);
    std::vector<Component*> activated = SpareLists<Component*>::Take();
    RefreshActive(o, parentActive, activated);
    if (activated.empty())
        SpareLists<Component*>::Give(std::move(activated));
    else
        Activate(std::move(activated));  // gives the list back
}

void Runtime::OnComponentAttached(Component& c) {
    if (c.m_Owner->m_ActiveInHierarchy) Activate({&c});
}

// Destroying -----------------------------------------------------------------------------------
//
// Deferred work holds Refs, never raw pointers: whatever a hook destroys meanwhile is skipped.
// While a destruction runs its hooks, its tree is fixed: objects cannot be re-parented into or
// out of it, components added to it stay inert, and DestroyNow calls wait until it has finished.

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
    m_DestroyQueue.emplace_back(&object);
}

void Runtime::ProcessDestroyQueue() {
    if (m_DestroyQueue.empty()) return;
    BeginDestroyBatch();
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!m_DestroyQueue.empty()) {
        auto queue = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        for (auto& ref : queue)
            if (Object* obj = ref.Get()) DestroyNow(*obj);
    }
    EndDestroyBatch();
}

void Runtime::DestroyNow(Object& object) {
    if (!object.IsAlive()) return;
    if (m_DestroyDepth > 0) {
        m_NestedDestroys.emplace_back(&object);
        return;
    }
    ++m_DestroyDepth;
    Ref<Object> next(&object);
    size_t done = 0;
    for (;;) {
        if (Object* target = next.Get()) {
            if (auto* c = dynamic_cast<Component*>(target))
                DestroyComponentNow(*c);
            else
                DestroyObjectTree(static_cast<SceneObject&>(*target));
        }
        if (done == m_NestedDestroys.size()) break;
        next = std::move(m_NestedDestroys[done++]);
    }
    m_NestedDestroys.clear();
    --m_DestroyDepth;
}

void Runtime::DestroyComponentNow(Component& c) {
    if (dynamic_cast<Transform*>(&c) || c.m_DestroyQueued) return;
    c.m_DestroyQueued = true;
    DisableNow(c);
    m_Routines->StopOwner(&c);
    if (c.m_Created) c.OnDestroy();
    DropPendingStart(c);
    c.MarkDestroyed();
    // Searched only now: the hooks may have added components to the same object.
    auto& list = c.m_Owner->m_Components;
    list.erase(std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; }));
}

void Runtime::DestroyObjectTree(SceneObject& root) {
    if (root.m_Destroying) return;
    std::vector<SceneObject*> tree;  // pre-order: parents before children
    root.VisitTree(true, [&](const SceneObject& o) {
        tree.push_back(const_cast<SceneObject*>(&o));
        return false;
    });
    // Mark the whole tree first, so that no hook can start routines or calls on any part of it.
    for (SceneObject* o : tree) {
        o->m_DestroyQueued = true;
        o->m_Destroying = true;
        for (const auto& c : o->m_Components) c->m_DestroyQueued = true;
    }
    // Indexes, not iterators: a hook may add (inert) components to the tree.
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component& c = *o->m_Components[i];
            DisableNow(c);
            m_Routines->StopOwner(&c);
        }
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->m_Components.size(); ++i) {
            Component& c = *o->m_Components[i];
            if (c.m_Created) c.OnDestroy();
            DropPendingStart(c);
        }
    for (SceneObject* o : tree) {
        for (const auto& c : o->m_Components) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    if (root.m_Transform->Parent())
        root.m_Transform->DetachFromParent();
    else if (root.m_Scene)
        RemoveRoot(*root.m_Scene, *root.m_Transform);
    // Children before parents.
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

// Scene roots ------------------------------------------------------------------------------------
//
// Inside a destroy batch (a scene unload, the end-of-frame queue) a root that leaves its scene
// leaves a hole, so that removing N roots costs O(N) rather than O(N^2); the holes are closed
// when the batch ends. Every walk over the roots skips holes.

void Runtime::AddRoot(Scene& scene, Transform& t) {
    t.m_RootSlot = scene.roots.size();
    scene.roots.push_back(&t);
}

void Runtime::RemoveRoot(Scene& scene, Transform& t) {
    auto& roots = scene.roots;
    if (m_BatchDepth == 0) {
        std::erase(roots, &t);
        return;
    }
    if (std::find(m_ScenesWithHoles.begin(), m_ScenesWithHoles.end(), &scene) == m_ScenesWithHoles.end()) {
        m_ScenesWithHoles.push_back(&scene);
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i]) roots[i]->m_RootSlot = i;
    }
    size_t slot = t.m_RootSlot;
    if (slot >= roots.size() || roots[slot] != &t) {  // moved by SetSiblingIndex meanwhile
        auto it = std::find(roots.begin(), roots.end(), &t);
        if (it == roots.end()) return;
        slot = static_cast<size_t>(it - roots.begin());
    }
    roots[slot] = nullptr;
}

void Runtime::EndDestroyBatch() {
    if (--m_BatchDepth > 0) return;
    for (Scene* scene : m_ScenesWithHoles) std::erase(scene->roots, nullptr);
    m_ScenesWithHoles.clear();
}

// Quitting -------------------------------------------------------------------------------------

void Runtime::Shutdown() {
    if (m_ShutDown || m_ShuttingDown) return;
    m_ShuttingDown = true;
    std::vector<Ref<Component>> components;
    for (SceneObject* o : AllObjects(true))
        for (const auto& c : o->m_Components) components.emplace_back(c.get());
    for (auto& ref : components)
        if (Component* c = ref.Get(); c && c->m_Created) c->OnQuit();
    BeginDestroyBatch();
    for (size_t s = 0; s < m_Scenes.size(); ++s) {
        Scene& scene = *m_Scenes[s];
        // Roots that the hooks add meanwhile are destroyed too.
        for (size_t i = 0; i < scene.roots.size(); ++i)
            if (Transform* t = scene.roots[i]) DestroyNow(t->GetSceneObject());
    }
    EndDestroyBatch();
    m_ScenesWithHoles.clear();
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
    m_DestroyQueue.clear();
    EachSubsystem([](Subsystem& s) { s.OnShutdown(); });
    m_ShutDown = true;
}

}  // namespace tf
