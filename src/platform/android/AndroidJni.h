#pragma once
// The Android bridge over JNI, the one an Android build uses (and the tests, over a desktop VM).
//
// Methods and constructors are found by reflection among the public ones of the class, by name,
// argument count and argument fit (an int fits int, a bool boolean, a string any parameter that
// accepts a java.lang.String, a handle any reference parameter its object is an instance of); the
// closest fit wins. Every handle is a JNI global reference; every local reference a call makes is
// freed before it returns, on error paths too. A Java exception is cleared and thrown as an
// AndroidError carrying its text. Strings cross as UTF-8 on this side and UTF-16 on the Java side.
//
// Threads that are not attached to the VM are attached on their first call and detached when
// they end.

#include <cstddef>
#include <memory>

#include "platform/android/AndroidBridge.h"

namespace tf {

class AndroidJni final : public AndroidBridge {
public:
    /// `javaVm` is the process's JavaVM* and must outlive this bridge. Make the bridge on a thread
    /// whose context class loader sees the application's classes (the main thread on Android):
    /// classes are looked up through that loader.
    explicit AndroidJni(void* javaVm);
    ~AndroidJni() override;
    AndroidJni(const AndroidJni&) = delete;
    AndroidJni& operator=(const AndroidJni&) = delete;

    std::string_view Name() const override { return "jni"; }
    AndroidHandle GetClass(std::string_view className) override;
    int GetStaticInt(AndroidHandle cls, std::string_view field) override;
    std::string GetStaticString(AndroidHandle cls, std::string_view field) override;
    AndroidHandle GetStaticObject(AndroidHandle cls, std::string_view field) override;
    AndroidHandle NewObject(std::string_view className, const AndroidArgs& args) override;
    void Call(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallObject(AndroidHandle object, std::string_view method, const AndroidArgs& args) override;
    void CallStatic(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    AndroidHandle CallStaticObject(AndroidHandle cls, std::string_view method, const AndroidArgs& args) override;
    void Release(AndroidHandle handle) noexcept override;

    /// Global references held for handles not yet released.
    std::size_t LiveHandles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tf
