# The test Java VM: the stand-in framework classes, compiled at build time, and the library that
# starts a VM over them (tf_test_javavm). Included by every test list that needs a VM.
include_guard(GLOBAL)

if(NOT TARGET tf_android_jni)
  return()
endif()
find_package(Java 17 COMPONENTS Development)
if(NOT Java_JAVAC_EXECUTABLE)
  message(STATUS "android: no javac 17; the tests over a Java VM are skipped")
  return()
endif()

set(_tf_java_dir "${CMAKE_SOURCE_DIR}/tests/platform/android/java")
set(_tf_standins "${CMAKE_BINARY_DIR}/tests/android-standins")
set(_tf_java_sources
  android/app/Activity.java android/content/Context.java android/content/Intent.java
  android/os/Build.java android/widget/Toast.java org/tidefang/runtime/GameHost.java
  org/tidefang/standin/Broken.java org/tidefang/standin/Fields.java org/tidefang/standin/Journal.java)
list(TRANSFORM _tf_java_sources PREPEND "${_tf_java_dir}/")
add_custom_command(
  OUTPUT "${_tf_standins}/stamp"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_tf_standins}"
  COMMAND "${Java_JAVAC_EXECUTABLE}" -Xlint:all -Werror -d "${_tf_standins}" ${_tf_java_sources}
  COMMAND "${CMAKE_COMMAND}" -E touch "${_tf_standins}/stamp"
  DEPENDS ${_tf_java_sources}
  COMMENT "Compiling the Android stand-in classes"
  VERBATIM)
add_custom_target(android_standins DEPENDS "${_tf_standins}/stamp")

add_library(tf_test_javavm STATIC "${CMAKE_SOURCE_DIR}/tests/platform/android/JavaVm.cpp")
target_include_directories(tf_test_javavm PUBLIC "${CMAKE_SOURCE_DIR}/tests")
target_compile_definitions(tf_test_javavm PRIVATE TIDEFANG_JAVA_STANDINS="${_tf_standins}")
target_link_libraries(tf_test_javavm PUBLIC tf_android_jni PRIVATE JNI::JNI)
tidefang_warnings(tf_test_javavm)
add_dependencies(tf_test_javavm android_standins)

unset(_tf_java_dir)
unset(_tf_standins)
unset(_tf_java_sources)
