#pragma once
// The Java VM of a test process, started once with the stand-in framework classes on its class path.

namespace tf::test {

/// The process's JavaVM*, started on first use with -Xcheck:jni; aborts the test run if it cannot start.
void* JavaVm();
/// Whether the calling thread has a Java exception pending (a bridge must never leave one).
bool JavaExceptionPending();

}  // namespace tf::test
