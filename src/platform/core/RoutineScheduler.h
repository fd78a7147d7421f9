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

private:
    template <class Pred>
    void ResumeWhere(Pred&& due);
    void Resume(RoutineState& s);
    void Finish(RoutineState& s, bool completed);
    void Stop(RoutineState& s);
    void Compact(bool always);

    std::vector<std::unique_ptr<RoutineState>> m_States;  // in start order
    std::unordered_map<std::uint64_t, RoutineState*> m_ById;
    // Live routines per owner, in start order, so that stopping an owner does not scan them all.
    std::unordered_map<const Component*, std::vector<std::uint64_t>> m_ByOwner;
    size_t m_Dead = 0;  // finished states not yet compacted away
    std::uint64_t m_NextId = 1;
    long m_CurrentFrame = 0;
    int m_Depth = 0;
};

}  // namespace tf
