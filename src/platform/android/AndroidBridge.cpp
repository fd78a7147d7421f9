/*
 * Holds the process-wide bridge behind one mutex, starting with AndroidNone. Current returns
 * shared ownership of it, and Select builds a backend and passes it to SetCurrent. AndroidNone
 * turns each request into an AndroidError naming what was asked for. ScopedAndroidHandle ties a
 * handle to the bridge that issued it, so swapping the current bridge does not send a release to
 * the wrong backend.
 */
#include "platform/android/AndroidBridge.h"

#include <mutex>
#include <utility>

#include "platform/android/AndroidDesktop.h"

namespace tf {

namespace {

struct CurrentState {
    std::mutex mutex;
    std::shared_ptr<AndroidBridge> bridge = std::make_shared<AndroidNone>();
};

// A function-local static is built on first use and thread-safely, so the bridge can be reached
// even while other globals are still being initialised.
CurrentState& State() {
    static CurrentState state;
    return state;
}

[[noreturn]] void NoBridge(std::string_view what) {
    throw AndroidError("android: " + std::string(what) + ": no Android bridge on this machine");
}

}  // namespace

std::shared_ptr<AndroidBridge> AndroidBridge::Current() {
    CurrentState& s = State();
    std::lock_guard lock(s.mutex);
    // The returned copy is made under the lock and keeps the bridge alive for the caller even if
    // SetCurrent replaces it a moment later.
    return s.bridge;
}

void AndroidBridge::SetCurrent(std::shared_ptr<AndroidBridge> bridge) {
    if (!bridge) bridge = std::make_shared<AndroidNone>();
    CurrentState& s = State();
    std::shared_ptr<AndroidBridge> previous;
    {
        std::lock_guard lock(s.mutex);
        previous = std::exchange(s.bridge, std::move(bridge));
    }
    // `previous` may be the last owner: destroy it outside the lock.
}

bool AndroidBridge::Select(std::string_view name) {
    if (name == "none") {
        SetCurrent(std::make_shared<AndroidNone>());
        return true;
    }
    if (name == "desktop") {
        SetCurrent(std::make_shared<AndroidDesktop>());
        return true;
    }
    return false;
}

AndroidHandle AndroidNone::GetClass(std::string_view className) { NoBridge(className); }
int AndroidNone::GetStaticInt(AndroidHandle, std::string_view field) { NoBridge(field); }
std::string AndroidNone::GetStaticString(AndroidHandle, std::string_view field) { NoBridge(field); }
AndroidHandle AndroidNone::GetStaticObject(AndroidHandle, std::string_view field) { NoBridge(field); }
AndroidHandle AndroidNone::NewObject(std::string_view className, const AndroidArgs&) { NoBridge(className); }
void AndroidNone::Call(AndroidHandle, std::string_view method, const AndroidArgs&) { NoBridge(method); }
AndroidHandle AndroidNone::CallObject(AndroidHandle, std::string_view method, const AndroidArgs&) { NoBridge(method); }
void AndroidNone::CallStatic(AndroidHandle, std::string_view method, const AndroidArgs&) { NoBridge(method); }
AndroidHandle AndroidNone::CallStaticObject(AndroidHandle, std::string_view method, const AndroidArgs&) {
    NoBridge(method);
}

ScopedAndroidHandle& ScopedAndroidHandle::operator=(ScopedAndroidHandle&& other) noexcept {
    if (this != &other) {
        // Release through the old m_Bridge before overwriting it, since a handle means something
        // only to its issuer. Without the self check above, this would release the very handle
        // being moved.
        Reset();
        m_Bridge = std::move(other.m_Bridge);
        m_Handle = other.Detach();
    }
    return *this;
}

void ScopedAndroidHandle::Reset() noexcept {
    if (m_Handle && m_Bridge) m_Bridge->Release(m_Handle);
    m_Handle = {};
}

AndroidHandle ScopedAndroidHandle::Detach() noexcept { return std::exchange(m_Handle, AndroidHandle{}); }

std::string Describe(const AndroidArgs& args) {
    std::string out = "[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The separator goes before every element but the first: 7 and "a" give [7, "a"], and no
        // arguments give []. Quotes inside a string are not escaped.
        if (i) out += ", ";
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) out += std::to_string(v);
                else if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::string>) out += "\"" + v + "\"";
                else out += v ? "#" + std::to_string(v.id) : std::string("null");
            },
            args[i]);
    }
    return out + "]";
}

}  // namespace tf
