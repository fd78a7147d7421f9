tidefang_test(NAME android
  SOURCES platform/android/AndroidBridgeTests.cpp platform/android/AndroidDesktopTests.cpp
  LINK tf_android)

tidefang_test(NAME android_overlay
  SOURCES platform/android/ToastOverlayTest.cpp
  LINK tf_android_overlay)

include(${CMAKE_CURRENT_LIST_DIR}/standins.cmake)
if(TARGET tf_test_javavm)
  tidefang_test(NAME android_jni
    SOURCES platform/android/AndroidJniTests.cpp
    LINK tf_test_javavm)
endif()
