/*
 * Starts one Java virtual machine inside the native test process on first use, hands the same one
 * to later callers, and asks it whether the calling thread has an exception pending.
 */
#include "platform/android/JavaVm.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef TIDEFANG_JAVA_STANDINS
#error "TIDEFANG_JAVA_STANDINS must name the folder of the compiled stand-in classes"
#endif

// The VM handles SIGSEGV itself (null checks, safepoints); the sanitizer must leave it alone, and
// its leak check cannot see into the VM's heap.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace tf::test {

namespace {

JavaVM* Start() {
    std::string classPath = std::string("-Djava.class.path=") + TIDEFANG_JAVA_STANDINS;
    // JNI takes plain char pointers, so classPath has to stay alive until JNI_CreateJavaVM
    // returns.
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xss1m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot start the Java VM\n");
        std::abort();
    }
    return vm;
}

}  // namespace

void* JavaVm() {
    // A function-local static is initialised once even when threads race here; JNI allows one VM
    // per process.
    static JavaVM* vm = Start();
    return vm;
}

bool JavaExceptionPending() {
    auto* vm = static_cast<JavaVM*>(JavaVm());
    JNIEnv* env = nullptr;
    // GetEnv fails on a thread that is not attached to the VM, and such a thread can have no
    // pending exception.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return false;
    return env->ExceptionCheck() == JNI_TRUE;
}

}  // namespace tf::test
