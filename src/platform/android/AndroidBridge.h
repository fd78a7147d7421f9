#pragma once
// The Android bridge: reaches framework classes by name, reads their static fields, makes objects
// and calls methods, all through opaque handles.
//
// Backends: AndroidNone (every call fails, as off Android), AndroidDesktop (an emulation of the few
// framework classes the game uses), AndroidRecorder (tests) and AndroidJni (a real Java VM).
// Every failure, including a Java exception raised by the called code, is an AndroidError; a
// backend never leaves a Java exception pending. Calls are made on the main thread.
//
// Handles are owned by whoever received them and must be given back with Release; a
// ScopedAndroidHandle does that on every path. A null handle (id 0) stands for Java's null.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tf {

/// An Android class or object held by a bridge. Only meaningful to the bridge that issued it.
struct AndroidHandle {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(AndroidHandle, AndroidHandle) = default;
};

/// One argument of a constructor or method call. A string is passed as java.lang.String (so it
/// also fits CharSequence and Object parameters); a handle passes its object, a null handle null.
using AndroidArg = std::variant<int, bool, std::string, AndroidHandle>;
using AndroidArgs = std::vector<AndroidArg>;

/// What failed in a bridge call ("android: <class>.<member>: <reason>").
class AndroidError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    /// "none", "desktop", "recorder" or "jni".
    virtual std::string_view Name() const = 0;

    /// A class by its binary name with dots ("android.widget.Toast", "android.os.Build$VERSION").
    virtual AndroidHandle GetClass(std::string_view className) = 0;
    virtual int GetStaticInt(AndroidHandle cls, std::string_view field) = 0;
    /// A static String field; a field holding null reads as "".
    virtual std::string GetStaticString(AndroidHandle cls, std::string_view field) = 0;
    /// A static object field; a field holding null gives a null handle.
    virtual AndroidHandle GetStaticObject(AndroidHandle cls, std::string_view field) = 0;
    /// A new object of the named class, from the public constructor that fits `args`.
    virtual AndroidHandle NewObject(std::string_view className, const AndroidArgs& args) = 0;
    /// Calls a public method of `object` that fits `args`; any result is dropped (and released).
    virtual void Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) = 0;
    /// As Call, for a method returning an object; a null result gives a null handle.
    virtual AndroidHandle CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) = 0;
    virtual void CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) = 0;
    virtual AndroidHandle CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) = 0;
    /// Gives a class or object handle back. Null handles are ignored; never throws.
    virtual void Release(AndroidHandle handle) noexcept = 0;

    /// The process-wide bridge; AndroidNone until one is set. Never null.
    static std::shared_ptr<AndroidBridge> Current();
    /// Replaces the process-wide bridge; null selects AndroidNone. Handles of the previous
    /// bridge stay valid for that bridge only.
    static void SetCurrent(std::shared_ptr<AndroidBridge> bridge);
    /// Makes a fresh "none" or "desktop" bridge current (the --android flag). False, and no
    /// change, for any other name.
    static bool Select(std::string_view name);

    /// The class of our Android runtime that holds the running activity in its static
    /// object field "currentActivity".
    static constexpr std::string_view PlayerClass = "org.tidefang.runtime.GameHost";
};

/// The bridge of a machine without Android: every call throws AndroidError.
class AndroidNone final : public AndroidBridge {
public:
    std::string_view Name() const override { return "none"; }
    AndroidHandle GetClass(std::string_view className) override;
    int GetStaticInt(AndroidHandle cls, std::string_view field) override;
    std::string GetStaticString(AndroidHandle cls, std::string_view field) override;
    AndroidHandle GetStaticObject(AndroidHandle cls, std::string_view field) override;
    AndroidHandle NewObject(std::string_view className, const AndroidArgs& args) override;
    void Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    void CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    void Release(AndroidHandle) noexcept override {}
};

/// Owns one handle of one bridge and releases it when it goes out of scope.
class ScopedAndroidHandle {
public:
    ScopedAndroidHandle() = default;
    ScopedAndroidHandle(std::shared_ptr<AndroidBridge> bridge, AndroidHandle handle)
        : m_Bridge(std::move(bridge)), m_Handle(handle) {}
    ~ScopedAndroidHandle() { Reset(); }
    ScopedAndroidHandle(ScopedAndroidHandle&& other) noexcept
        : m_Bridge(std::move(other.m_Bridge)), m_Handle(other.Detach()) {}
    ScopedAndroidHandle& operator=(ScopedAndroidHandle&& other) noexcept;
    ScopedAndroidHandle(const ScopedAndroidHandle&) = delete;
    ScopedAndroidHandle& operator=(const ScopedAndroidHandle&) = delete;

    AndroidHandle Get() const { return m_Handle; }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }
    /// Releases the handle now; afterwards this holds null.
    void Reset() noexcept;
    /// Gives up ownership without releasing; the caller must release the returned handle.
    AndroidHandle Detach() noexcept;

private:
    std::shared_ptr<AndroidBridge> m_Bridge;
    AndroidHandle m_Handle;
};

/// Readable form of an argument list for log lines and records: [1, true, "text", #3].
std::string Describe(const AndroidArgs& args);

}  // namespace tf
