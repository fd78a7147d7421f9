#pragma once
// Stepped routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink(float seconds) {
//       co_await WaitSeconds{seconds};   // game time: stands still at time scale 0
//       co_await NextFrame{};
//   }
//   StartRoutine(Blink(0.5f));
//
// A routine runs at once up to its first wait and belongs to the component that started it:
// StopAllRoutines(), the object's deactivation and its destruction end it without further steps.
// Waits: NextFrame, EndOfFrame, WaitSeconds (game time), WaitRealSeconds (unscaled time), an
// AsyncOperation, another Routine (started in place, owned by the same component), or the
// RoutineHandle of one already running. Seconds waits never end in the frame they began.
// Coroutine frames come from a pool of recycled blocks per size, and the scheduler reuses its
// bookkeeping, so a routine started in steady play allocates nothing once its size has been seen.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tf {

class Component;
class RoutineScheduler;
struct RoutineState;

/// Something that finishes later: a scene loaded in the background, an HTTP download.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    /// 0..1
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Waiting for a routine starts it in place; the awaiting routine resumes when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

    /// Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    Handle m_Handle;
};

/// Identifies a started routine; stays valid (reporting finished) after it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : m_Id(id) {}
    bool IsValid() const { return m_Id != 0; }
    /// True once the routine has finished or been stopped (or was never started).
    bool Finished() const;
    std::uint64_t Id() const { return m_Id; }

    bool await_ready() const { return Finished(); }
    bool await_suspend(Routine::Handle awaiting) const;
    void await_resume() const noexcept {}

private:
    std::uint64_t m_Id = 0;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// `co_await WaitFor{operation}`; `co_await *operation` works too for shared operations.
struct WaitFor {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const { return !operation || operation->IsDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitFor operator co_await(const std::shared_ptr<AsyncOperation>& op) { return WaitFor{op}; }
template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
WaitFor operator co_await(const std::shared_ptr<Op>& op) {
    return WaitFor{std::static_pointer_cast<AsyncOperation>(op)};
}

}  // namespace tf
