tidefang_test(NAME core
  SOURCES
    platform/core/ApplicationTest.cpp
    platform/core/FilesTest.cpp
    platform/core/LifecycleTest.cpp
    platform/core/RoutineTest.cpp
    platform/core/RunStateTest.cpp
    platform/core/TimeTest.cpp
    platform/core/TransformTest.cpp
    platform/scene/SceneFileTest.cpp
    platform/scene/ScenesTest.cpp
  LINK tf_core)
