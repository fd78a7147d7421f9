#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <future>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneFile.h"

namespace tf {

namespace {
Runtime* g_Current = nullptr;
unsigned long g_Runs = 0;

// The options' step, else the setting's; one outside the allowed range is reported and the default
// used (a step of 1e-30 s would never let a frame end).
float PhysicsStepFrom(const RuntimeOptions& options) {
    constexpr float fallback = 0.02f;
    const bool given = options.physicsStep != 0;
    const double step = given ? options.physicsStep : Settings::GetFloat("application", "physicsStep", fallback);
    if (Time::IsValidFixedDeltaTime(step)) return static_cast<float>(step);
    Log::Error(std::string(given ? "runtime: the physics step" : "settings: application.physicsStep") + " must be between " +
               Time::DescribeSeconds(Time::MinimumFixedDeltaTime) + " and " + Time::DescribeSeconds(Time::MaximumFixedDeltaTime) +
               " (it is " + Time::DescribeGivenSeconds(step) + "); using " + Time::DescribeSeconds(fallback));
    return fallback;
}
}

Runtime::Runtime(RuntimeOptions options) : m_Options(options), m_Screen(options.screen), m_Routines(std::make_unique<RoutineScheduler>()) {
    assert(!g_Current && "one Runtime at a time");
    g_Current = this;
    m_RunId = ++g_Runs;
    m_Time.fixedDeltaTime = PhysicsStepFrom(m_Options);
    m_StartClock = m_LastFrameClock = std::chrono::steady_clock::now();
    Log::SetFrameSource([this] { return m_Time.frameCount; });
}

// The order matters: objects go first, then routines, subsystems and per-run states. g_Current is
// cleared last, so destructors running here can still call Runtime::Current().
Runtime::~Runtime() {
    Shutdown();
    m_Routines.reset();
    m_Subsystems.clear();
    ReleaseStates();  // after every object and subsystem, which may use them
    Log::SetFrameSource(nullptr);
    g_Current = nullptr;
}

void Runtime::ReleaseStates() {
    // Newest first, each taken off the list before it goes: its destructor may reach other state.
    std::lock_guard lock(m_StateMutex);
    // The mutex is recursive, so a state's destructor may call State() on this thread. Anything it
    // creates that way joins the list and is released by a later pass of this loop.
    while (!m_States.empty()) {
        std::unique_ptr<RunState> state = std::move(m_States.back().second);
        m_States.pop_back();
        state.reset();
    }
}

Runtime& Runtime::Current() {
    assert(g_Current && "no Runtime");
    return *g_Current;
}

bool Runtime::Exists() { return g_Current != nullptr; }

// In the deterministic modes this is the sum kept by the frames, so a replay reads the same
// values; otherwise it is the steady clock since construction.
double Runtime::Realtime() const {
    if (Deterministic()) return m_Time.unscaledTime;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_StartClock).count();
}

// Scenes and objects ---------------------------------------------------------------------------

std::unique_ptr<Scene> Runtime::NewScene(std::string name, int index, std::filesystem::path file) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    scene->index = index;
    scene->file = std::move(file);
    return scene;
}

// Made on first use and appended at the end. Looking at the last scene is enough only because
// every other insertion goes in front of the kept one.
Scene& Runtime::KeptScene() {
    if (!m_Scenes.empty() && m_Scenes.back()->keptAcrossScenes) return *m_Scenes.back();
    auto scene = NewScene("KeepAcrossScenes", -1, {});
    scene->keptAcrossScenes = true;
    m_Scenes.push_back(std::move(scene));
    return *m_Scenes.back();
}

Scene& Runtime::ActiveScene() {
    for (auto it = m_Scenes.rbegin(); it != m_Scenes.rend(); ++it)
        if (!(*it)->keptAcrossScenes) return **it;
    // Before any scene is loaded, objects go to an untitled one.
    auto scene = NewScene("Untitled", -1, {});
    // With only the kept scene loaded, the list becomes [Untitled, kept]; with nothing loaded,
    // just [Untitled].
    const bool kept = !m_Scenes.empty() && m_Scenes.back()->keptAcrossScenes;
    auto at = kept ? m_Scenes.end() - 1 : m_Scenes.end();
    return **m_Scenes.insert(at, std::move(scene));
}

SceneObject& Runtime::CreateStaged(std::string name, std::string id) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), std::move(id)));
    // The reference outlives the move into m_Objects: the list holds pointers, so its growth does
    // not move the objects themselves.
    SceneObject& o = *object;
    o.m_Staged = true;
    // Taken before the push below, so it equals the slot the object gets in m_Objects.
    o.m_Index = m_Objects.size();
    auto transform = std::make_unique<Transform>();
    transform->m_Owner = &o;
    transform->m_Type = &detail::TypeOf<Transform>();
    transform->m_Created = true;
    o.m_Transform = transform.get();
    o.m_Components.push_back(std::move(transform));
    // Numbered per run, not by the process-wide instance id, so that two runs in one process (a
    // recording and its replay, a test's runs) name their unnamed objects alike.
    if (o.m_Id.empty()) o.m_Id = "#" + std::to_string(++m_UnnamedObjects);
    m_Objects.push_back(std::move(object));
    return o;
}

// An id can be replaced only while the object is staged; for a committed object the call does
// nothing.
void Runtime::SetStagedId(SceneObject& o, std::string id) {
    if (o.m_Staged) o.m_Id = std::move(id);
}

// Frees from the last staged object to the first. The components are marked destroyed before their
// object, and the list is emptied because its pointers are dead afterwards.
void Runtime::DiscardStaged(std::vector<SceneObject*>& staged) {
    for (auto it = staged.rbegin(); it != staged.rend(); ++it) {
        SceneObject& o = **it;
        for (const auto& c : o.m_Components) c->MarkDestroyed();
        o.MarkDestroyed();
        FreeObject(o);
    }
    staged.clear();
}

void Runtime::CommitStaged(std::vector<SceneObject*>& staged, Scene& scene) {
    // The tops of the staged trees: objects whose parent is not staged with them.
    std::vector<SceneObject*> tops;
    // This has to run while the m_Staged flags are still set, as the next loop clears them. A
    // clone placed under a world object counts as a top too, since its parent is not staged.
    for (SceneObject* o : staged) {
        Transform* parent = o->m_Transform->Parent();
        if (!parent || !parent->GetSceneObject().m_Staged) tops.push_back(o);
    }
    // Every object joins the world first, so FindFirst sees components whose OnCreate is pending.
    for (SceneObject* o : staged) {
        o->m_Staged = false;
        o->m_Scene = &scene;
        // An object with a parent is reached through that parent's children, so only parentless
        // ones enter the root list.
        if (!o->m_Transform->Parent()) AddRoot(scene, *o->m_Transform);
    }
    std::vector<Component*> activated;
    for (SceneObject* o : tops) {
        Transform* parent = o->m_Transform->Parent();
        // A top without a parent counts as having an active one; otherwise the activity of the
        // parent decides.
        RefreshActive(*o, parent ? parent->GetSceneObject().m_ActiveInHierarchy : true, activated);
    }
    // RefreshActive collected in hierarchy order; activation follows authoring order.
    std::vector<Component*> ordered;
    // The activated list only supplies a size here. With A, B and A's child C staged in that
    // order, the hierarchy gives A, C, B, while the components are activated as A, B, C.
    ordered.reserve(activated.size());
    for (SceneObject* o : staged)
        if (o->m_ActiveInHierarchy)
            for (const auto& c : o->m_Components) ordered.push_back(c.get());
    // Emptied before the hooks run, since a hook may destroy some of these objects and the caller
    // would be left with dead pointers.
    staged.clear();
    Activate(std::move(ordered));
}

SceneObject& Runtime::CreateObject(std::string name, Transform* parent) {
    SceneObject& o = CreateStaged(std::move(name), "");
    // The object skips CommitStaged: it has nothing but its Transform yet, so the links, scene and
    // active flag are set by hand below and no activation pass is needed.
    o.m_Staged = false;
    if (parent && parent->GetSceneObject().m_Destroying) {
        Log::Warning("scene: " + parent->GetSceneObject().Id() + " is being destroyed; \"" + o.m_Name +
                         "\" is made at the root instead",
                     &parent->GetSceneObject());
        parent = nullptr;
    }
    if (parent) {
        o.m_Scene = parent->GetSceneObject().m_Scene;
        o.m_Transform->m_Parent = parent;
        parent->m_Children.push_back(o.m_Transform);
        o.m_ActiveInHierarchy = parent->GetSceneObject().m_ActiveInHierarchy;
    } else {
        Scene& scene = ActiveScene();
        o.m_Scene = &scene;
        AddRoot(scene, *o.m_Transform);
        o.m_ActiveInHierarchy = true;
    }
    return o;
}

// An object outside every scene, such as a staged one, gets the active scene's roots, and asking
// may create the untitled scene.
std::vector<Transform*>& Runtime::RootTransformsOf(const SceneObject& object) {
    return object.m_Scene ? object.m_Scene->roots : ActiveScene().roots;
}

void Runtime::Reparent(SceneObject& o, Transform* newParent) {
    Transform& t = *o.m_Transform;
    if (o.m_Staged) {
        // Staged objects are outside every scene until they are committed.
        t.DetachFromParent();
        if (newParent) {
            t.m_Parent = newParent;
            newParent->m_Children.push_back(&t);
        }
        return;
    }
    // The object leaves its old place first, either the parent's children or the scene's root
    // list, so that it is never listed twice.
    if (t.m_Parent)
        t.DetachFromParent();
    else if (o.m_Scene)
        RemoveRoot(*o.m_Scene, t);
    Scene* scene = nullptr;
    if (newParent) {
        t.m_Parent = newParent;
        newParent->m_Children.push_back(&t);
        scene = newParent->GetSceneObject().m_Scene;
    } else {
        scene = o.m_Scene ? o.m_Scene : &ActiveScene();  // a root stays in its scene
        AddRoot(*scene, t);
    }
    // The whole subtree changes scene with its top, because each object stores its own scene
    // pointer.
    o.VisitTree(true, [scene](const SceneObject& s) {
        const_cast<SceneObject&>(s).m_Scene = scene;
        return false;
    });
    if (o.m_Staged) return;
    std::vector<Component*> activated;
    // The new parent may be active where the old one was not, or the reverse, so activity is
    // worked out again for the subtree. Components that became active are then handed to Activate.
    RefreshActive(o, newParent ? newParent->GetSceneObject().m_ActiveInHierarchy : true, activated);
    if (!activated.empty()) Activate(std::move(activated));
}

void Runtime::KeepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object.GetTransform().Root().GetSceneObject();
    if (root != &object) Log::Warning("scene: only root objects are kept across scenes; keeping its root", &object);
    // This may append to m_Scenes, but scenes live on the heap, so the root's own scene pointer
    // stays valid.
    Scene& kept = KeptScene();
    if (root->m_Scene == &kept) return;
    if (root->m_Scene) RemoveRoot(*root->m_Scene, *root->m_Transform);
    AddRoot(kept, *root->m_Transform);
    root->VisitTree(true, [&kept](const SceneObject& s) {
        const_cast<SceneObject&>(s).m_Scene = &kept;
        return false;
    });
}

// Walks depth first with an explicit stack, pushing siblings in reverse so that they pop in order.
// For roots A, B and A's children C, D the visits are A, C, D, B.
void Runtime::VisitActive(const std::function<bool(SceneObject&)>& visit) const {
    std::vector<const Transform*> stack;
    for (const auto& scene : m_Scenes) {
        // Root entries can be null: roots removed during a destroy batch leave holes until the
        // batch ends.
        for (auto it = scene->roots.rbegin(); it != scene->roots.rend(); ++it)
            if (*it) stack.push_back(*it);
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            SceneObject& o = t->GetSceneObject();
            // Skipping here, before the children are pushed, leaves out the whole subtree of an
            // inactive object.
            if (!o.m_ActiveInHierarchy) continue;
            if (visit(o)) return;
            const auto& children = t->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
}

// Same walk as VisitActive, but collected into a list, so the caller can change the hierarchy
// while going through it. The pointers are plain and do not notice a destruction.
std::vector<SceneObject*> Runtime::AllObjects(bool includeInactive) const {
    std::vector<SceneObject*> out;
    std::vector<const Transform*> stack;
    for (const auto& scene : m_Scenes) {
        for (auto it = scene->roots.rbegin(); it != scene->roots.rend(); ++it)
            if (*it) stack.push_back(*it);
        while (!stack.empty()) {
            const Transform* t = stack.back();
            stack.pop_back();
            SceneObject& o = t->GetSceneObject();
            if (!includeInactive && !o.m_ActiveInHierarchy) continue;
            out.push_back(&o);
            const auto& children = t->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
    }
    return out;
}

// A linear search in storage order, not hierarchy order. If two scenes hold the same id, the first
// match in m_Objects is returned.
SceneObject* Runtime::FindById(std::string_view id) const {
    for (const auto& o : m_Objects)
        if (!o->m_Staged && o->m_Id == id && o->IsAlive()) return o.get();
    return nullptr;
}

SceneObject& Runtime::Clone(const SceneObject& original, Transform* parent) {
    std::vector<SceneObject*> staged = CloneStaged(*this, original);
    SceneObject& root = *staged.front();
    const Transform& src = original.GetTransform();
    Transform& dst = root.GetTransform();
    if (parent) {
        dst.SetParent(parent, false);
    } else {
        // Without a parent, local placement is world placement, so the original's world values go
        // into the local fields. An original at local x 2 under an unrotated, unscaled parent at x
        // 10 gives a copy at x 12.
        dst.m_LocalPosition = src.Position();
        dst.m_LocalRotation = src.Rotation();
        dst.m_LocalScale = src.LossyScale();
        dst.MarkDirty();
    }
    // A given parent must already belong to a scene, as its scene pointer is dereferenced.
    Scene& scene = parent ? *parent->GetSceneObject().m_Scene : ActiveScene();
    CommitStaged(staged, scene);
    return root;
}

// Delayed calls ----------------------------------------------------------------------------------

void Runtime::AddDelayedCall(Component& owner, float seconds, std::function<void()> fn) {
    if (owner.m_DestroyQueued || !owner.IsAlive()) {
        Log::Warning("delayed call: not scheduled because the component is being destroyed",
                     owner.IsAttached() ? &owner.GetSceneObject() : nullptr);
        return;
    }
    // The due time is on m_Time.time, not the unscaled clock. The frame number keeps the call out
    // of the current frame even with a delay of 0, and the sequence number settles ties.
    m_Calls.push_back({Ref<Component>(&owner), m_Time.time + seconds, m_Time.frameCount, ++m_CallSeq, std::move(fn)});
}

// Only flags the calls: erasing them here would shift the indexes that RunDelayedCalls may be
// walking when one of its calls cancels others.
void Runtime::CancelDelayedCalls(const Component& owner) {
    for (auto& call : m_Calls)
        if (call.owner.Get() == &owner) call.cancelled = true;
}

void Runtime::RunDelayedCalls() {
    // Due calls run in due-time order; calls added now wait at least until the next frame. Calls
    // only ever join at the end and leave in the sweep below, so the indexes stay valid.
    std::vector<size_t> due;
    // The 1e-6 absorbs rounding in the summed time: a call due at 0.5 still runs when the clock
    // shows 0.4999995.
    for (size_t i = 0; i < m_Calls.size(); ++i)
        if (!m_Calls[i].cancelled && m_Calls[i].frame < m_Time.frameCount && m_Calls[i].due <= m_Time.time + 1e-6)
            due.push_back(i);
    // Equal due times fall back to the order of adding, which std::sort would not keep by itself.
    std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
        return m_Calls[a].due != m_Calls[b].due ? m_Calls[a].due < m_Calls[b].due : m_Calls[a].seq < m_Calls[b].seq;
    });
    for (size_t i : due) {
        DelayedCall& call = m_Calls[i];
        // Checked again because a call that ran earlier in this loop may have cancelled this one
        // or destroyed its owner.
        if (call.cancelled || !call.owner) continue;
        // Flagged before it runs, so the call happens once and the sweep removes it. The function
        // is moved to a local because a call added by fn may reallocate m_Calls while fn is still
        // executing.
        call.cancelled = true;
        auto fn = std::move(call.fn);
        fn();  // may add calls, so `call` is not used after this
    }
    std::erase_if(m_Calls, [](const DelayedCall& c) { return c.cancelled || !c.owner; });
}

// Scene loading ----------------------------------------------------------------------------------

void Runtime::UnloadScenes() {
    // Inside the batch, removed roots become null entries instead of shifting the list, which
    // keeps the index loop below from skipping any.
    BeginDestroyBatch();
    // By index: hooks may add roots to these scenes (they go too) or keep some across scenes.
    for (size_t s = 0; s < m_Scenes.size(); ++s) {
        Scene& scene = *m_Scenes[s];
        if (scene.keptAcrossScenes) continue;
        for (size_t i = 0; i < scene.roots.size(); ++i)
            if (Transform* t = scene.roots[i]) DestroyNow(t->GetSceneObject());
    }
    EndDestroyBatch();
    // If an outer batch is still open, its list may name scenes freed on the next line. They have
    // to leave it first, also because this test reads the scene.
    std::erase_if(m_ScenesWithHoles, [](const Scene* s) { return !s->keptAcrossScenes; });  // an enclosing batch
    std::erase_if(m_Scenes, [](const std::unique_ptr<Scene>& s) { return !s->keptAcrossScenes; });
}

void Runtime::LoadSceneNow(const std::filesystem::path& file, std::string name, int index) {
    auto document = ReadSceneFile(file);  // throws SceneError before anything changes
    ActivateDocument(*document, std::move(name), index, file);
}

void Runtime::ActivateDocument(const SceneDocument& document, std::string name, int index,
                               const std::filesystem::path& file) {
    ActivateStaged(StageScene(*this, document), std::move(name), index, file);  // throws, leaving nothing behind
}

void Runtime::ActivateStaged(StagedScene staged, std::string name, int index, const std::filesystem::path& file) {
    // The unload could not destroy at once what a running destruction is walking.
    if (m_DestroyDepth > 0) {
        DiscardStaged(staged.objects);
        throw SceneError(file.empty() ? name : file.string(), "",
                         "cannot replace the scenes from a destruction's hooks; use Scenes::Load");
    }
    UnloadScenes();
    auto scene = NewScene(std::move(name), index, file);
    Scene& ref = *scene;
    // Looked up only after the unload, whose hooks may have just created the kept scene.
    const bool kept = !m_Scenes.empty() && m_Scenes.back()->keptAcrossScenes;
    m_Scenes.insert(kept ? m_Scenes.end() - 1 : m_Scenes.end(), std::move(scene));
    // Held as Ref because the hooks run by CommitStaged may destroy these objects; the loop below
    // then skips the emptied entries.
    std::vector<Ref<SceneObject>> keep(staged.keepAcrossScenes.begin(), staged.keepAcrossScenes.end());
    CommitStaged(staged.objects, ref);
    for (auto& o : keep)
        if (o) KeepAcrossScenes(*o);
    Log::Info("scene: loaded " + ref.name);
}

void Runtime::RequestSceneLoad(std::string name, int index) {
    m_PendingLoad = PendingLoad{std::move(name), index, nullptr, {}};
}

void Runtime::RequestSceneReload() {
    const Scene& active = ActiveScene();
    if (active.file.empty() && active.index < 0) {
        Log::Error("scene: \"" + active.name + "\" has no file to load again");
        return;
    }
    m_PendingLoad = PendingLoad{active.name, active.index, nullptr, active.file};
}

std::shared_ptr<SceneLoad> Runtime::RequestBackgroundLoad(std::string name, int index) {
    auto load = std::make_shared<SceneLoad>();
    load->m_Name = name;
    load->m_Index = index;
    if (index < 0) {
        // Never a file path made from an unchecked name; the operation ends at once, failed.
        load->m_Error = "\"" + name + "\" is not in the scene list";
        load->m_Done = true;
        Log::Error("scene: " + load->m_Error);
        return load;
    }
    // The file has to be set before the read starts, because the worker reads m_File without
    // taking the lock.
    load->m_File = SceneFileFor(name);
    load->m_WaitForRead = Deterministic();
    m_BackgroundLoads.push_back(load);
    StartBackgroundRead(load);
    return load;
}

void Runtime::StartBackgroundRead(const std::shared_ptr<SceneLoad>& load) {
    // The reader holds a plain pointer: the load's destructor waits for it (m_Reader goes first).
    SceneLoad* target = load.get();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // One thread in a browser: the file is read here and now (it is in memory there); what the
    // game sees of the load still follows the rules above and below.
    constexpr auto kReadPolicy = std::launch::deferred;
#else
    constexpr auto kReadPolicy = std::launch::async;
#endif
    target->m_Reader = std::async(kReadPolicy, [target] {
        SceneLoad* load = target;
        std::shared_ptr<const SceneDocument> document;
        std::string error;
        try {
            document = ReadSceneFile(load->m_File);
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard lock(load->m_Mutex);
        load->m_Document = document;
        load->m_Read = document != nullptr;
        if (!error.empty()) {
            load->m_Error = error;
            load->m_Done = true;
        }
    });
    if constexpr (kReadPolicy == std::launch::deferred) target->m_Reader.wait();
}

void Runtime::ApplyPendingSceneChange() {
    // Background loads that are read and allowed to activate replace the scenes now.
    for (auto it = m_BackgroundLoads.begin(); it != m_BackgroundLoads.end();) {
        auto& load = *it;
        // A fixed-step run must not depend on how fast the worker reads: nothing of the read shows
        // before the activation is allowed (the scene then activates in this frame, waiting for
        // the read if need be) or before the game asks the operation (which waits for it too).
        if (Deterministic()) {
            if (!load->allowActivation && !load->m_Observed) {
                ++it;
                continue;
            }
            if (load->m_Reader.valid()) load->m_Reader.wait();
        }
        std::shared_ptr<const void> document;
        {
            std::lock_guard lock(load->m_Mutex);
            if (load->m_Done) {
                if (!load->m_Error.empty()) Log::Error("scene: " + load->m_Error);
                it = m_BackgroundLoads.erase(it);
                continue;
            }
            if (!load->m_Read || !load->allowActivation) {
                ++it;
                continue;
            }
            document = load->m_Document;
        }
        std::string error;
        try {
            ActivateDocument(*static_cast<const SceneDocument*>(document.get()), load->m_Name, load->m_Index,
                             load->m_File);
        } catch (const std::exception& e) {
            error = e.what();
            Log::Error(std::string("scene: ") + e.what());
        }
        {
            std::lock_guard lock(load->m_Mutex);
            load->m_Done = true;
            load->m_Error = error;
            load->m_Document.reset();
        }
        it = m_BackgroundLoads.erase(it);
        m_PendingLoad.reset();  // a later immediate request was superseded by this activation
        return;
    }
    if (!m_PendingLoad) return;
    PendingLoad pending = std::move(*m_PendingLoad);
    m_PendingLoad.reset();
    try {
        LoadSceneNow(pending.file.empty() ? SceneFileFor(pending.name) : pending.file, pending.name, pending.index);
    } catch (const std::exception& e) {
        Log::Error(std::string("scene: ") + e.what() + "; the current scene stays");
    }
}

}  // namespace tf
