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
    core/Random.cpp
    core/Routine.cpp
    core/Runtime.cpp
    core/Screen.cpp
    core/Settings.cpp
    core/Transform.cpp
    scene/Dump.cpp
    scene/Registry.cpp
    scene/SceneFile.cpp
    input/Input.cpp
    input/InputCodec.cpp
    input/InputScript.cpp
  DEPENDS base
  LIBS glm::glm nlohmann_json::nlohmann_json)
target_compile_definitions(tf_core PRIVATE TIDEFANG_ASSETS_DIR="${TIDEFANG_ASSETS_DIR}"
  TIDEFANG_INSTALLED_ASSETS="${TIDEFANG_INSTALLED_ASSETS}" TIDEFANG_VERSION="${PROJECT_VERSION}")
