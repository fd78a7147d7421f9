# The Android bridge: interface, none, desktop emulation and test recorder, device facts.
tidefang_module(NAME android
  SOURCES AndroidBridge.cpp AndroidDesktop.cpp AndroidRecorder.cpp Device.cpp Haptics.cpp
  DEPENDS base core)

# The desktop emulation's toasts, drawn over the UI (a window's game and its captures).
if(ui IN_LIST TIDEFANG_MODULES)
  tidefang_module(NAME android_overlay DIR android
    SOURCES ToastOverlay.cpp
    DEPENDS android ui)
else()
  tidefang_left_out(tf_android_overlay)
endif()

# The JNI backend is not part of tidefang_platform: only an Android build (and the bridge's own
# tests, over a desktop VM) link it. Debian's OpenJDK is preferred over any other JDK on the
# machine: JAVA_HOME is taken from the javac on the PATH unless it is set.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(TIDEFANG_JAVAC javac)
  if(TIDEFANG_JAVAC)
    file(REAL_PATH "${TIDEFANG_JAVAC}" _tf_javac)
    cmake_path(GET _tf_javac PARENT_PATH _tf_java_bin)
    cmake_path(GET _tf_java_bin PARENT_PATH JAVA_HOME)
    unset(_tf_javac)
    unset(_tf_java_bin)
  endif()
endif()
if(ANDROID)
  find_package(JNI)
else()
  find_package(JNI COMPONENTS JVM)
endif()
if(JNI_FOUND)
  add_library(tf_android_jni STATIC "${CMAKE_SOURCE_DIR}/src/platform/android/AndroidJni.cpp")
  tidefang_platform_includes(tf_android_jni)
  target_link_libraries(tf_android_jni PUBLIC tf_android PRIVATE JNI::JNI)
  if(TARGET JNI::JVM)
    # A desktop process hosts its own VM, so it links libjvm.
    target_link_libraries(tf_android_jni PUBLIC JNI::JVM)
  endif()
  tidefang_warnings(tf_android_jni)
else()
  message(STATUS "android: JNI not found; the JNI bridge backend and its tests are skipped")
endif()
