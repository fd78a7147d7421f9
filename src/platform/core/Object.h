#pragma once
// Object identity and the destroyed-object rule.
//
// Every scene object and component is an Object with a process-unique instance id. A Ref<T> is a
// handle that reads as null once its target has been destroyed, so `if (ref)` means "exists and
// is alive". Objects are owned by the runtime; game code never deletes them.

#include <cstdint>
#include <memory>
#include <string>

namespace tf {

class Object;

namespace detail {
/// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Life {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the process, increasing in creation order, never reused.
    std::int64_t InstanceId() const { return m_InstanceId; }

    /// The id by which logs and the state dump name this object (a scene object's id).
    virtual std::string LogId() const;

    /// False once the object has been destroyed (its memory may still be valid for a moment).
    bool IsAlive() const { return m_Life->target != nullptr; }

    const std::shared_ptr<detail::Life>& LifeHandle() const { return m_Life; }

protected:
    /// Called by the runtime when the object is destroyed: every Ref to it reads null from now on.
    void MarkDestroyed() { m_Life->target = nullptr; }

private:
    std::int64_t m_InstanceId;
    std::shared_ptr<detail::Life> m_Life;
};

/// A checked reference to an Object of class T: null when unset or when its target was destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) { Reset(other.Get()); }

    void Reset(T* target = nullptr) {
        if (target && target->IsAlive()) {
            m_Life = target->LifeHandle();
            m_Ptr = target;
        } else {
            m_Life.reset();
            m_Ptr = nullptr;
        }
    }

    /// The target, or nullptr when unset or destroyed.
    T* Get() const { return (m_Life && m_Life->target) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    std::shared_ptr<detail::Life> m_Life;
    T* m_Ptr = nullptr;  // kept beside the life block so derived-class pointers need no cast
};

}  // namespace tf
