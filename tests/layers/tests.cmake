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

# The include roots cannot stop a relative path ("../../gameplay/..."), and the game areas share
# one library; reading the sources keeps both. Each folder lists what it may include: the leaf
# that creatures and gameplay share (hunt) and the creatures below gameplay.
foreach(rule IN ITEMS "platform:platform" "hunt:platform,hunt" "creatures:platform,hunt,creatures")
  string(REPLACE ":" ";" rule "${rule}")
  list(GET rule 0 folder)
  list(GET rule 1 may)
  add_test(NAME layers.${folder}_includes
    COMMAND "${CMAKE_COMMAND}" -DSRC=${CMAKE_SOURCE_DIR}/src -DFOLDER=${folder} -DMAY=${may}
            -P "${CMAKE_CURRENT_LIST_DIR}/ScanIncludes.cmake")
  set_tests_properties(layers.${folder}_includes PROPERTIES LABELS layers)
endforeach()
