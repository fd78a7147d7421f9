# The build keeps the layers: platform targets see only platform/, and the game library every
# folder but app, so platform code that includes game code, or game code that includes app code,
# does not compile. Probes compiled like each layer (linked like a platform kind, or like the game
# library) show it: with their own layer's includes they build, with the layer above they are
# refused. They build only when their test runs; the tests share the build tree, so they take
# turns.
set(expect "${CMAKE_CURRENT_LIST_DIR}/ExpectCompile.cmake")
set(layers_probe_tests "")
foreach(probe IN ITEMS "PlatformSeesPlatform:tf_fx:builds:" "PlatformSeesGame:tf_fx:refused:gameplay/GamePlayHandler.h"
                       "GameSeesGame:tidefang_game:builds:" "GameSeesApp:tidefang_game:refused:app/Runner.h")
  string(REPLACE ":" ";" probe "${probe}")
  list(GET probe 0 name)
  list(GET probe 1 layer)
  list(GET probe 2 expectation)
  list(GET probe 3 missing)
  if(NOT TARGET ${layer})
    continue()
  endif()
  add_library(layers_${name} OBJECT EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/${name}.cpp")
  target_link_libraries(layers_${name} PRIVATE ${layer})
  tidefang_warnings(layers_${name})
  add_test(NAME layers.${name}
    COMMAND "${CMAKE_COMMAND}" -DBUILD=${CMAKE_BINARY_DIR} -DTARGET=layers_${name}
            -DEXPECT=${expectation} -DMISSING=${missing} -P "${expect}")
  list(APPEND layers_probe_tests layers.${name})
endforeach()
if(layers_probe_tests)
  set_tests_properties(${layers_probe_tests} PROPERTIES RESOURCE_LOCK build_tree LABELS layers)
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
