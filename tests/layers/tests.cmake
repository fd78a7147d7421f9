# The build keeps the layers: platform targets see only platform/, so a platform file that
# includes game code does not compile. Two probes compiled as platform code (linked like a
# platform kind) show it: one with only platform includes builds, one with a game include is
# refused. They build only when their test runs; the tests share the build tree, so they take
# turns.
if(TARGET tf_fx)
  foreach(probe IN ITEMS PlatformSeesPlatform PlatformSeesGame)
    add_library(layers_${probe} OBJECT EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/${probe}.cpp")
    target_link_libraries(layers_${probe} PRIVATE tf_fx)
    tidefang_warnings(layers_${probe})
  endforeach()
  set(expect "${CMAKE_CURRENT_LIST_DIR}/ExpectCompile.cmake")
  add_test(NAME layers.platform_sees_platform
    COMMAND "${CMAKE_COMMAND}" -DBUILD=${CMAKE_BINARY_DIR} -DTARGET=layers_PlatformSeesPlatform
            -DEXPECT=builds -P "${expect}")
  add_test(NAME layers.platform_refuses_game_include
    COMMAND "${CMAKE_COMMAND}" -DBUILD=${CMAKE_BINARY_DIR} -DTARGET=layers_PlatformSeesGame
            -DEXPECT=refused -DMISSING=gameplay/GamePlayHandler.h -P "${expect}")
  set_tests_properties(layers.platform_sees_platform layers.platform_refuses_game_include
    PROPERTIES RESOURCE_LOCK build_tree LABELS layers)
endif()

# Includes that step around the include roots ("../../gameplay/...", or a game folder's spelling
# reached some other way) are caught by reading the platform sources.
add_test(NAME layers.platform_includes_only_platform
  COMMAND "${CMAKE_COMMAND}" -DROOT=${CMAKE_SOURCE_DIR}/src/platform -P "${CMAKE_CURRENT_LIST_DIR}/ScanPlatformIncludes.cmake")
set_tests_properties(layers.platform_includes_only_platform PROPERTIES LABELS layers)
