#pragma once
// An SDK event: handlers subscribed on the main thread, raised on whatever thread the SDK uses.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tf {

template <class... Args>
class AdEvent {
public:
    void Subscribe(std::function<void(Args...)> handler) {
        std::lock_guard lock(m_Mutex);
        m_Handlers.push_back(std::move(handler));
    }
    /// Calls every handler in subscription order, on the calling thread, without holding a lock.
    void Raise(Args... args) const {
        std::vector<std::function<void(Args...)>> handlers;
        {
            std::lock_guard lock(m_Mutex);
            handlers = m_Handlers;
        }
        for (const auto& h : handlers) h(args...);
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<std::function<void(Args...)>> m_Handlers;
};

}  // namespace tf
