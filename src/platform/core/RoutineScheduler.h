#pragma once
// The scheduler behind stepped routines; owned by the Runtime. Internal to the platform.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tf {

enum class RoutineWait { None, NextFrame, EndOfFrame, GameTime, RealTime, Operation, Routine, Ready };

struct RoutineState {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<detail::Life> ownerLife;  // a routine whose owner is gone never runs again
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0;
    long frame = 0;  // frame in which the current wait began
    std::shared_ptr<AsyncOperation> operation;
    std::vector<std::uint64_t> waiters;  // routines waiting for this one to end
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Starts a routine for `owner` and runs it to its first wait; `waiter` (if any) resumes when
    /// it ends. Returns its id (already finished when the routine had no wait).
    std::uint64_t Start(Component* owner, Routine routine, RoutineState* waiter = nullptr);
    void StopOwner(const Component* owner);
    void StopAll();
    bool Finished(std::uint64_t id) const;
    RoutineState* Find(std::uint64_t id) const;

    /// Resumes routines whose NextFrame, seconds or Ready wait is over.
    void ResumeTimed(long frame, double gameTime, double realTime);
    void ResumeOperations();
    void ResumeEndOfFrame();

    void Wait(Routine::Handle h, RoutineWait kind, double wakeAt = 0);
    void WaitOperation(Routine::Handle h, std::shared_ptr<AsyncOperation> op);
    /// Returns false when `target` has already ended (the awaiting routine then goes on).
    bool WaitRoutine(Routine::Handle h, std::uint64_t target);
    size_t LiveCount() const;
    /// Calls visit(state) for every routine that has not ended, in start order (state digests).
    template <class F>
    void VisitLive(F&& visit) const {
        for (const auto& s : m_States)
            if (!s->dead) visit(static_cast<const RoutineState&>(*s));
    }

private:
    template <class Pred>
    void ResumeWhere(Pred&& due);
    void Resume(RoutineState& s);
    void Finish(RoutineState& s, bool completed);
    void Stop(RoutineState& s);
    void Compact(bool always);

    using OwnerMap = std::unordered_map<const Component*, std::vector<std::uint64_t>>;

    // In start order, which is id order: a routine is found by its id with a binary search.
    std::vector<std::unique_ptr<RoutineState>> m_States;
    // Compacted-away states and emptied owner entries, reused so that starting and ending routines
    // in steady play allocates nothing.
    std::vector<std::unique_ptr<RoutineState>> m_SpareStates;
    std::vector<OwnerMap::node_type> m_SpareOwners;
    // Live routines per owner, in start order, so that stopping an owner does not scan them all.
    OwnerMap m_ByOwner;
    // Copies of an owner's list while it is being stopped, one per nesting level.
    std::vector<std::vector<std::uint64_t>> m_StopLists;
    int m_StopDepth = 0;
    size_t m_Live = 0;
    size_t m_Dead = 0;  // finished states not yet compacted away
    std::uint64_t m_NextId = 1;
    long m_CurrentFrame = 0;
    int m_Depth = 0;
};

}  // namespace tf
