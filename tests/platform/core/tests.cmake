tidefang_test(NAME core
  SOURCES
    platform/core/ApplicationTest.cpp
    platform/core/FilesTest.cpp
    platform/core/LifecycleTest.cpp
    platform/core/RoutineTest.cpp
    platform/core/RunStateTest.cpp
    platform/core/TimeTest.cpp
    platform/core/TransformTest.cpp
    platform/scene/RequiredTest.cpp
    platform/scene/SceneFileTest.cpp
    platform/scene/ScenesTest.cpp
  LINK tf_core)

# The simulation's maths and random numbers, linked as the game links them (the C library's maths
# names defined by the platform).
tidefang_test(NAME portable
  SOURCES
    platform/core/PortableMathTest.cpp
    platform/core/RandomTest.cpp
  LINK tidefang_platform)
if(TARGET test_portable)
  target_link_libraries(test_portable PRIVATE ${CMAKE_DL_LIBS})
endif()
