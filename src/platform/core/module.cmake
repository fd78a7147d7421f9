# Object identity and the log stand apart so that every other module can use them.
tidefang_module(NAME base DIR core
  SOURCES Object.cpp Log.cpp
  LIBS Threads::Threads)

# The runtime proper: core, scene files and input share one library (they call each other).
tidefang_module(NAME core DIR .
  SOURCES
    core/Application.cpp
    core/Component.cpp
    core/Facades.cpp
    core/Files.cpp
    core/FrameLoop.cpp
    core/JsonText.cpp
    core/Lifecycle.cpp
    core/Math.cpp
    core/PortableMath.cpp
    core/Random.cpp
    core/Routine.cpp
    core/Runtime.cpp
    core/Screen.cpp
    core/Settings.cpp
    core/Transform.cpp
    scene/Dump.cpp
    scene/Codecs.cpp
    scene/Registry.cpp
    scene/SceneFile.cpp
    input/Input.cpp
    input/InputCodec.cpp
    input/InputScript.cpp
  DEPENDS base
  LIBS glm::glm nlohmann_json::nlohmann_json)
target_compile_definitions(tf_core PRIVATE TIDEFANG_ASSETS_DIR="${TIDEFANG_ASSETS_DIR}"
  TIDEFANG_INSTALLED_ASSETS="${TIDEFANG_INSTALLED_ASSETS}" TIDEFANG_VERSION="${PROJECT_VERSION}")

# The C library's float maths entry points on PortableMath, as an object in every executable that
# links the platform: an archive member would only be taken for a name still undefined when the
# linker reaches it, an object's definitions always are, and the desktop's shared libraries bind
# to the executable's before the C library's.
add_library(tf_libm OBJECT "${CMAKE_SOURCE_DIR}/src/platform/core/PortableLibm.cpp")
tidefang_platform_includes(tf_libm)
tidefang_warnings(tf_libm)
target_link_libraries(tidefang_platform INTERFACE $<TARGET_OBJECTS:tf_libm> tf_core)
