#pragma once
// The runtime: the world of scene objects, their lifecycle, the frame loop and the subsystems.
//
// One Runtime exists at a time (the game, or a test fixture); the static facades (Time, Scenes,
// FindFirst, ...) reach it through Runtime::Current(). Everything here is main-thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Subsystem.h"

namespace tf {

class RoutineScheduler;
struct SceneDocument;
struct StagedScene;

/// State a kind keeps for one run (registries, caches): see Runtime::State and PerRun.
struct RunState {
    virtual ~RunState() = default;
};

struct RuntimeOptions {
    /// Deterministic mode: every frame lasts exactly this long (tests, benchmarks, the bot), and
    /// background operations finish at frames fixed by the run's inputs (see docs/runtime.md).
    std::optional<float> fixedFrameDuration = std::nullopt;
    /// Deterministic mode on a clock of the caller's: frame N (1, 2, ...) lasts what this returns;
    /// nothing falls back to the wall clock. Recordings replay through it.
    std::function<std::optional<float>(long frame)> frameDurations = nullptr;
    /// Deterministic mode on the wall clock: frames last as long as they take, but everything else
    /// (reads, downloads, real time) is fixed by the frames as in the other deterministic modes, so
    /// a recording of the durations reproduces the run.
    bool deterministicOnWallClock = false;
    /// Frame() waits out the target frame rate in real-time runs with a window. A host that
    /// owns its loop turns this off and calls PaceFrame() itself (or lets the browser pace).
    bool paceFrames = true;
    /// Physics step in seconds (Time::IsValidFixedDeltaTime); 0 reads the "application.physicsStep" setting.
    float physicsStep = 0;
    /// The screen the run starts with (Screen); a window's size replaces it from its first frame.
    ScreenState screen{};
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();
    /// Numbers the runtimes of this process (1, 2, ...): each is one run of the application.
    unsigned long RunId() const { return m_RunId; }
    /// This run's screen (the Screen facade reads and writes it).
    ScreenState& RunScreen() { return m_Screen; }
    /// This run's T (a RunState), made on first use and destroyed with the runtime after every
    /// object and subsystem. The reference stays valid for the run. Any thread (background loads
    /// read assets).
    template <class T>
    T& State() {
        static_assert(std::is_base_of_v<RunState, T>);
        static constexpr char tag = 0;  // one address per T
        std::lock_guard lock(m_StateMutex);
        for (const auto& [key, state] : m_States)
            if (key == &tag) return static_cast<T&>(*state);
        auto made = std::make_unique<T>();  // before the list grows: T may ask for other state
        return static_cast<T&>(*m_States.emplace_back(&tag, std::move(made)).second);
    }

    /// Runs one frame in the documented order.
    void Frame();
    /// Waits until the next frame is due in a real-time run with a window (the target frame
    /// rate, else the display's); returns at once in deterministic and headless runs.
    void PaceFrame() const;
    /// Quits: OnQuit for every created component, then every object is disabled and destroyed,
    /// then the subsystems shut down. Idempotent; the destructor calls it.
    void Shutdown();
    bool IsShutDown() const { return m_ShutDown; }

    template <class S>
    S& AddSubsystem(std::unique_ptr<S> subsystem) {
        S& ref = *subsystem;
        m_Subsystems.push_back(std::move(subsystem));
        return ref;
    }
    template <class S>
    S* GetSubsystem() const {
        for (const auto& s : m_Subsystems)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    // Objects --------------------------------------------------------------------------------
    /// A new active object in the active scene (or under `parent`), with a generated id.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(Object& object);
    /// Inside another destruction's hooks, the object goes right after that destruction ends.
    void DestroyNow(Object& object);
    void KeepAcrossScenes(SceneObject& object);
    SceneObject& Clone(const SceneObject& original, Transform* parent);
    /// Every live object in hierarchy order: scene by scene, depth first.
    std::vector<SceneObject*> AllObjects(bool includeInactive = true) const;
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        VisitActive([&](SceneObject& o) {
            for (const auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->Enabled() && !c->m_DestroyQueued) {
                    found = t;
                    return true;
                }
            return false;
        });
        return found;
    }
    /// The object with this id, or null (ids are unique within a scene).
    SceneObject* FindById(std::string_view id) const;

    // Scenes ---------------------------------------------------------------------------------
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return m_Scenes; }
    Scene& ActiveScene();
    /// Loads a scene file now, replacing the loaded scenes; throws SceneError and changes nothing
    /// on a bad file. Used at start-up and by tools.
    void LoadSceneNow(const std::filesystem::path& file, std::string name, int index);
    void RequestSceneLoad(std::string name, int index);
    /// Reloads the active scene from the file it came from (a scene outside the list too).
    void RequestSceneReload();
    std::shared_ptr<SceneLoad> RequestBackgroundLoad(std::string name, int index);
    /// Staged objects of a scene file join `scene`; runs their OnCreate/OnEnable in order.
    void CommitStaged(std::vector<SceneObject*>& staged, Scene& scene);
    /// A staged object: built but not yet part of the world (scene loads, clones).
    SceneObject& CreateStaged(std::string name, std::string id);
    void DiscardStaged(std::vector<SceneObject*>& staged);
    void SetStagedId(SceneObject& o, std::string id);
    /// Stages a parsed scene, then replaces the loaded scenes with it (throws SceneError first).
    void ActivateDocument(const SceneDocument& document, std::string name, int index, const std::filesystem::path& file);
    /// Replaces the loaded scenes with a scene staged by StageScene (a caller that checks a scene
    /// before it starts anything else).
    void ActivateStaged(StagedScene staged, std::string name, int index, const std::filesystem::path& file);

    // Used by SceneObject, Transform and Component -------------------------------------------
    void Reparent(SceneObject& object, Transform* newParent);
    std::vector<Transform*>& RootTransformsOf(const SceneObject& object);
    void OnComponentAttached(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void SetObjectActive(SceneObject& o, bool active);
    RoutineScheduler& Routines() { return *m_Routines; }
    void AddDelayedCall(Component& owner, float seconds, std::function<void()> fn);
    void CancelDelayedCalls(const Component& owner);
    /// Calls visit(due, seq) for every pending delayed call, in the order they were added.
    template <class F>
    void VisitDelayedCalls(F&& visit) const {
        for (const auto& c : m_Calls)
            if (!c.cancelled && c.owner) visit(c.due, c.seq);
    }

    // Time -----------------------------------------------------------------------------------
    struct TimeState {
        float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
        float timeScale = 1, fixedDeltaTime = 0.02f;
        long frameCount = 0;
        double time = 0, unscaledTime = 0, physicsTime = 0;
        bool inPhysicsStep = false;
    };
    TimeState& TimeData() { return m_Time; }
    double Realtime() const;
    bool Deterministic() const {
        return m_Options.fixedFrameDuration.has_value() || m_Options.frameDurations || m_Options.deterministicOnWallClock;
    }

private:
    long m_UnnamedObjects = 0;  // ids "#1", "#2", ... of objects without one
    class HookList {
    public:
        void Add(Component* c);
        /// Leaves a hole that the next dispatch (or a later add) closes, so removals stay cheap.
        void Remove(Component* c);
        /// Calls `call` for each entry in order; entries added meanwhile join after this pass.
        template <class F>
        void Dispatch(F&& call) {
            ++m_Depth;
            for (size_t i = 0; i < m_Entries.size(); ++i)
                if (Component* c = m_Entries[i].component) call(*c);
            if (--m_Depth == 0) Merge();
        }
        size_t Size() const { return m_Entries.size() - m_Holes; }

    private:
        struct Entry {
            int order;
            std::uint64_t seq;
            Component* component;
        };
        void Merge();
        void Compact();
        std::vector<Entry> m_Entries, m_Pending;
        size_t m_Holes = 0;
        int m_Depth = 0;
    };
    struct DelayedCall {
        Ref<Component> owner;  // a call whose owner is gone is dropped
        double due;
        long frame;
        std::uint64_t seq;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void VisitActive(const std::function<bool(SceneObject&)>& visit) const;
    /// By index, so that a hook may add a subsystem (it joins the current pass).
    template <class F>
    void EachSubsystem(F&& call) {
        for (size_t i = 0; i < m_Subsystems.size(); ++i) call(*m_Subsystems[i]);
    }  // stops when visit returns true
    void StartBackgroundRead(const std::shared_ptr<SceneLoad>& load);
    void ReleaseStates();
    void Activate(std::vector<Component*> components);
    void EnableNow(Component& c);
    void DisableNow(Component& c);
    void RefreshActive(SceneObject& o, bool parentActive, std::vector<Component*>& activated);
    void RunPendingStarts();
    void DropPendingStart(Component& c);
    void RunDelayedCalls();
    void ProcessDestroyQueue();
    void DestroyObjectTree(SceneObject& root);
    void FreeObject(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void AddRoot(Scene& scene, Transform& t);
    void RemoveRoot(Scene& scene, Transform& t);
    void BeginDestroyBatch() { ++m_BatchDepth; }
    void EndDestroyBatch();
    void UnloadScenes();
    void ApplyPendingSceneChange();
    Scene& KeptScene();
    std::unique_ptr<Scene> NewScene(std::string name, int index, std::filesystem::path file);

    RuntimeOptions m_Options;
    ScreenState m_Screen;
    std::recursive_mutex m_StateMutex;
    std::vector<std::pair<const void*, std::unique_ptr<RunState>>> m_States;
    std::vector<std::unique_ptr<Subsystem>> m_Subsystems;
    std::vector<std::unique_ptr<SceneObject>> m_Objects;  // owner of every object, any order
    std::vector<std::unique_ptr<Scene>> m_Scenes;         // loaded scenes; the kept scene stays last
    std::vector<Component*> m_PendingStart;
    std::vector<Ref<Object>> m_DestroyQueue;
    std::vector<Ref<Object>> m_NestedDestroys;  // DestroyNow calls made by a destruction's hooks
    int m_DestroyDepth = 0;
    int m_BatchDepth = 0;                 // while > 0, removed roots leave holes (nullptr)
    std::vector<Scene*> m_ScenesWithHoles;
    std::vector<DelayedCall> m_Calls;
    HookList m_Update, m_LateUpdate, m_PhysicsStep, m_Gui;
    std::unique_ptr<RoutineScheduler> m_Routines;
    TimeState m_Time;
    std::chrono::steady_clock::time_point m_StartClock, m_LastFrameClock;
    std::uint64_t m_EnableSeq = 0, m_CallSeq = 0;
    double m_PhysicsAccumulator = 0;
    bool m_DroppingTime = false;  // the last frame dropped game time (one warning per stretch)
    struct PendingLoad {
        std::string name;
        int index = -1;
        std::shared_ptr<SceneLoad> background;
        std::filesystem::path file;  ///< empty: the list's file for `name`
    };
    std::optional<PendingLoad> m_PendingLoad;
    std::vector<std::shared_ptr<SceneLoad>> m_BackgroundLoads;
    bool m_ShutDown = false;
    bool m_ShuttingDown = false;
    unsigned long m_RunId = 0;
};

// Free functions for game code ------------------------------------------------------------------

SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
/// Deferred to the end of the frame; an object takes its children with it.
void Destroy(Object* object);
/// At once; for tools and tests.
void DestroyNow(Object* object);
void KeepAcrossScenes(SceneObject& object);
/// A copy of the object tree; under `parent` it keeps the original's local placement, at the
/// root it keeps the world placement. Registered components are copied field by field.
SceneObject& Clone(const SceneObject& original, Transform* parent = nullptr);
/// The current run's T (Runtime::State); without a runtime (tools, tests of a single kind), one
/// process-wide T.
template <class T>
T& PerRun() {
    if (Runtime::Exists()) return Runtime::Current().State<T>();
    static T detached;
    return detached;
}

/// The first enabled component of class T on an active object of the loaded scenes.
template <class T>
T* FindFirst() {
    return Runtime::Current().FindFirst<T>();
}

}  // namespace tf
