#include "platform/core/Routine.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tf {

namespace {
RoutineScheduler& Scheduler() { return Runtime::Current().Routines(); }
long CurrentFrame() { return Time::FrameCount(); }

#if defined(__SANITIZE_ADDRESS__)
#define TF_ROUTINE_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_ROUTINE_POOL_ASAN 1
#endif
#endif
#ifdef TF_ROUTINE_POOL_ASAN
extern "C" void __asan_poison_memory_region(void const volatile*, std::size_t);
extern "C" void __asan_unpoison_memory_region(void const volatile*, std::size_t);
#endif

// Recycled coroutine frames, one free list per 64-byte size class. A routine's frame size is fixed
// at compile time, so the frames of a routine that runs again and again always find a block. Each
// list keeps a bounded number of blocks: a burst of routines at a load does not pin its memory.
class FramePool {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB; larger ones are not pooled
    static constexpr std::size_t kKeptPerClass = 64;

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c < kClasses) {
            std::lock_guard lock(m_Mutex);
            if (Block* b = m_Free[c]) {
                Unpoison(b, c);
                m_Free[c] = b->next;
                --m_Count[c];
                return b;
            }
        }
        return ::operator new(c < kClasses ? (c + 1) * kGranule : size);
    }

    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c < kClasses) {
            std::lock_guard lock(m_Mutex);
            if (m_Count[c] < kKeptPerClass) {
                Block* b = static_cast<Block*>(frame);
                b->next = m_Free[c];
                m_Free[c] = b;
                ++m_Count[c];
                Poison(b, c);
                return;
            }
        }
        ::operator delete(frame);
    }

private:
    struct Block {
        Block* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    // A block on a free list is out of bounds for the sanitizer except for its link, so a frame
    // used after its routine ended is still reported.
    static void Poison([[maybe_unused]] Block* b, [[maybe_unused]] std::size_t c) {
#ifdef TF_ROUTINE_POOL_ASAN
        __asan_poison_memory_region(reinterpret_cast<char*>(b) + sizeof(Block), (c + 1) * kGranule - sizeof(Block));
#endif
    }
    static void Unpoison([[maybe_unused]] Block* b, [[maybe_unused]] std::size_t c) {
#ifdef TF_ROUTINE_POOL_ASAN
        __asan_unpoison_memory_region(b, (c + 1) * kGranule);
#endif
    }

    std::mutex m_Mutex;  // routines are made on the main thread; the lock costs little and keeps it safe
    std::array<Block*, kClasses> m_Free{};
    std::array<std::size_t, kClasses> m_Count{};
};

FramePool& Frames() {
    // Never destroyed: a routine owned by a static may end after the pool would have been.
    static FramePool* pool = new FramePool();
    return *pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Frames().Take(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { Frames().Give(frame, size); }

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

namespace {
// Spare states kept for reuse; beyond this, a burst of routines gives its states back.
constexpr size_t kSpareStates = 256;

void Recycle(RoutineState& s) {
    std::vector<std::uint64_t> waiters = std::move(s.waiters);
    waiters.clear();
    s = RoutineState{};
    s.waiters = std::move(waiters);  // keeps its capacity
}
}  // namespace

std::uint64_t RoutineScheduler::Start(Component* owner, Routine routine, RoutineState* waiter) {
    const std::uint64_t id = m_NextId++;
    Routine::Handle handle = routine.Release();
    if (!handle) return id;
    std::unique_ptr<RoutineState> state;
    if (m_SpareStates.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(m_SpareStates.back());
        m_SpareStates.pop_back();
        Recycle(*state);
    }
    RoutineState& s = *state;
    s.id = id;
    s.owner = owner;
    if (owner) s.ownerLife = owner->LifeHandle();
    s.handle = handle;
    s.handle.promise().state = &s;
    if (waiter) {
        s.waiters.push_back(waiter->id);
        waiter->wait = RoutineWait::Routine;
    }
    auto entry = m_ByOwner.find(owner);
    if (entry == m_ByOwner.end()) {
        if (m_SpareOwners.empty()) {
            entry = m_ByOwner.emplace(owner, std::vector<std::uint64_t>{}).first;
        } else {
            OwnerMap::node_type node = std::move(m_SpareOwners.back());
            m_SpareOwners.pop_back();
            node.key() = owner;
            entry = m_ByOwner.insert(std::move(node)).position;
        }
    }
    entry->second.push_back(id);
    // Ids grow with every start and states are appended, so m_States stays sorted by id.
    m_States.push_back(std::move(state));
    ++m_Live;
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
    --m_Live;
    ++m_Dead;
    if (auto it = m_ByOwner.find(s.owner); it != m_ByOwner.end()) {
        std::erase(it->second, s.id);
        if (it->second.empty()) m_SpareOwners.push_back(m_ByOwner.extract(it));  // its list keeps its capacity
    }
    std::vector<std::uint64_t> waiters = std::move(s.waiters);
    for (std::uint64_t w : waiters) {
        RoutineState* waiter = Find(w);
        if (!waiter || waiter->dead || waiter->wait != RoutineWait::Routine) continue;
        if (completed && !waiter->running)
            Resume(*waiter);  // the awaiting routine goes on in the same frame
        else
            waiter->wait = RoutineWait::Ready;  // picked up at the next timed resumption
    }
    waiters.clear();
    s.waiters = std::move(waiters);  // a dead routine gains no waiters; the list is kept for reuse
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
    // Finish edits the owner's list, so stop from a copy; a routine that ends may stop other owners.
    const size_t depth = static_cast<size_t>(m_StopDepth);
    if (m_StopLists.size() <= depth) m_StopLists.resize(depth + 1);
    std::vector<std::uint64_t> ids = std::move(m_StopLists[depth]);
    ids.assign(it->second.begin(), it->second.end());
    ++m_StopDepth;
    for (std::uint64_t id : ids)
        if (RoutineState* s = Find(id)) Stop(*s);
    --m_StopDepth;
    ids.clear();
    m_StopLists[depth] = std::move(ids);
    Compact(false);
}

void RoutineScheduler::StopAll() {
    for (size_t i = 0; i < m_States.size(); ++i) Stop(*m_States[i]);
    Compact(true);
}

RoutineState* RoutineScheduler::Find(std::uint64_t id) const {
    auto it = std::lower_bound(m_States.begin(), m_States.end(), id,
                               [](const std::unique_ptr<RoutineState>& s, std::uint64_t v) { return s->id < v; });
    if (it == m_States.end() || (*it)->id != id || (*it)->dead) return nullptr;
    return it->get();
}

bool RoutineScheduler::Finished(std::uint64_t id) const {
    const RoutineState* s = Find(id);
    return !s || s->dead;
}

size_t RoutineScheduler::LiveCount() const { return m_Live; }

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
    size_t kept = 0;
    for (size_t i = 0; i < m_States.size(); ++i) {
        std::unique_ptr<RoutineState>& s = m_States[i];
        if (!s->dead) {
            if (kept != i) m_States[kept] = std::move(s);
            ++kept;
        } else if (m_SpareStates.size() < kSpareStates) {
            s->ownerLife.reset();
            m_SpareStates.push_back(std::move(s));
        }
    }
    m_States.resize(kept);
    m_Dead = 0;
}

}  // namespace tf
