# AndroidNativeX is compiled in here directly, so these tests do not wait for the whole game library.
tidefang_test(NAME android_native_x
  SOURCES foundation/android/AndroidNativeXTests.cpp ../src/foundation/AndroidNativeX.cpp
  LINK tf_android)

include(${CMAKE_CURRENT_LIST_DIR}/../../platform/android/standins.cmake)
if(TARGET tf_test_javavm)
  tidefang_test(NAME android_native_x_jni
    SOURCES foundation/android/AndroidNativeXJniTests.cpp ../src/foundation/AndroidNativeX.cpp
    LINK tf_test_javavm)
endif()
