#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tf {

namespace {
RoutineScheduler& Scheduler() { return Runtime::Current().Routines(); }
long CurrentFrame() { return Time::FrameCount(); }
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine: stopped by an exception: ") + e.what(), state ? state->owner : nullptr);
    } catch (...) {
        Log::Error("routine: stopped by an exception", state ? state->owner : nullptr);
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = std::exchange(other.m_Handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

bool Routine::await_suspend(Handle awaiting) {
    RoutineState* parent = awaiting.promise().state;
    const std::uint64_t child = Scheduler().Start(parent->owner, std::move(*this), parent);
    // A child that ended without waiting lets the parent go straight on.
    return !Scheduler().Finished(child);
}

bool RoutineHandle::Finished() const { return !Runtime::Exists() || Scheduler().Finished(m_Id); }

bool RoutineHandle::await_suspend(Routine::Handle awaiting) const { return Scheduler().WaitRoutine(awaiting, m_Id); }

void NextFrame::await_suspend(Routine::Handle h) const { Scheduler().Wait(h, RoutineWait::NextFrame); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Scheduler().Wait(h, RoutineWait::EndOfFrame); }
void WaitSeconds::await_suspend(Routine::Handle h) const {
    Scheduler().Wait(h, RoutineWait::GameTime, Time::Now() + seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    Scheduler().Wait(h, RoutineWait::RealTime, Time::RealtimeSinceStartup() + seconds);
}
void WaitFor::await_suspend(Routine::Handle h) const { Scheduler().WaitOperation(h, operation); }

// Scheduler ---------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopAll(); }

std::uint64_t RoutineScheduler::Start(Component* owner, Routine routine, RoutineState* waiter) {
    auto state = std::make_unique<RoutineState>();
    RoutineState& s = *state;
    s.id = m_NextId++;
    s.owner = owner;
    if (owner) s.ownerLife = owner->LifeHandle();
    s.handle = routine.Release();
    if (!s.handle) return s.id;
    s.handle.promise().state = &s;
    if (waiter) {
        s.waiters.push_back(waiter->id);
        waiter->wait = RoutineWait::Routine;
    }
    m_ById[s.id] = &s;
    m_ByOwner[owner].push_back(s.id);
    m_States.push_back(std::move(state));
    const std::uint64_t id = s.id;
    Resume(s);
    return id;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.ownerLife && !s.ownerLife->target) {
        Finish(s, false);
        return;
    }
    s.wait = RoutineWait::None;
    s.operation.reset();
    s.running = true;
    ++m_Depth;
    s.handle.resume();
    --m_Depth;
    s.running = false;
    if (s.handle.done())
        Finish(s, true);
    else if (s.stopRequested)
        Finish(s, false);
}

void RoutineScheduler::Finish(RoutineState& s, bool completed) {
    if (s.dead) return;
    s.dead = true;
    s.handle.destroy();
    s.handle = {};
    s.operation.reset();
    m_ById.erase(s.id);
    ++m_Dead;
    if (auto it = m_ByOwner.find(s.owner); it != m_ByOwner.end()) {
        std::erase(it->second, s.id);
        if (it->second.empty()) m_ByOwner.erase(it);
    }
    for (std::uint64_t w : std::exchange(s.waiters, {})) {
        RoutineState* waiter = Find(w);
        if (!waiter || waiter->dead || waiter->wait != RoutineWait::Routine) continue;
        if (completed && !waiter->running)
            Resume(*waiter);  // the awaiting routine goes on in the same frame
        else
            waiter->wait = RoutineWait::Ready;  // picked up at the next timed resumption
    }
}

void RoutineScheduler::Stop(RoutineState& s) {
    if (s.dead) return;
    if (s.running)
        s.stopRequested = true;  // ended when its current step returns
    else
        Finish(s, false);
}

void RoutineScheduler::StopOwner(const Component* owner) {
    auto it = m_ByOwner.find(owner);
    if (it == m_ByOwner.end()) return;
    const std::vector<std::uint64_t> ids = it->second;  // Finish edits the list
    for (std::uint64_t id : ids)
        if (RoutineState* s = Find(id)) Stop(*s);
    Compact(false);
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < m_States.size(); ++i) Stop(*m_States[i]);
    Compact(true);
}

RoutineState* RoutineScheduler::Find(std::uint64_t id) const {
    auto it = m_ById.find(id);
    return it == m_ById.end() ? nullptr : it->second;
}

bool RoutineScheduler::Finished(std::uint64_t id) const {
    const RoutineState* s = Find(id);
    return !s || s->dead;
}

size_t RoutineScheduler::LiveCount() const { return m_ById.size(); }

void RoutineScheduler::Wait(Routine::Handle h, RoutineWait kind, double wakeAt) {
    RoutineState* s = h.promise().state;
    s->wait = kind;
    s->wakeAt = wakeAt;
    s->frame = CurrentFrame();
}

void RoutineScheduler::WaitOperation(Routine::Handle h, std::shared_ptr<AsyncOperation> op) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineWait::Operation;
    s->operation = std::move(op);
    s->frame = CurrentFrame();
}

bool RoutineScheduler::WaitRoutine(Routine::Handle h, std::uint64_t target) {
    RoutineState* t = Find(target);
    if (!t || t->dead) return false;
    RoutineState* s = h.promise().state;
    s->wait = RoutineWait::Routine;
    t->waiters.push_back(s->id);
    return true;
}

template <class Pred>
void RoutineScheduler::ResumeWhere(Pred&& due) {
    // Routines started or re-queued during this pass wait for the next one.
    const size_t count = m_States.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *m_States[i];
        if (!s.dead && !s.running && due(s)) Resume(s);
    }
    Compact(true);
}

void RoutineScheduler::ResumeTimed(long frame, double gameTime, double realTime) {
    m_CurrentFrame = frame;
    ResumeWhere([&](const RoutineState& s) {
        switch (s.wait) {
            case RoutineWait::NextFrame: return s.frame < frame;
            // The tolerance absorbs float frame durations adding up to a hair under the target.
            case RoutineWait::GameTime: return s.frame < frame && gameTime + 1e-6 >= s.wakeAt;
            case RoutineWait::RealTime: return s.frame < frame && realTime + 1e-6 >= s.wakeAt;
            case RoutineWait::Ready: return true;
            default: return false;
        }
    });
}

void RoutineScheduler::ResumeOperations() {
    ResumeWhere([](const RoutineState& s) {
        return s.wait == RoutineWait::Operation && (!s.operation || s.operation->IsDone());
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](const RoutineState& s) { return s.wait == RoutineWait::EndOfFrame; });
}

void RoutineScheduler::Compact(bool always) {
    // Outside a full pass, only when half the states are dead: stopping N owners stays O(N).
    if (m_Depth > 0 || m_Dead == 0 || (!always && m_Dead * 2 < m_States.size())) return;
    std::erase_if(m_States, [](const std::unique_ptr<RoutineState>& s) { return s->dead; });
    m_Dead = 0;
}

}  // namespace tf
