# The build keeps the layers by what the compiler opened: layers.opened_headers reads every object's
# dependency list (ninja's log of the compiler's dependency files, links resolved) against one table
# of which folder may see which, and fails on a cycle between the game's folders.
#
# Probes, built only when their test runs, show both guards:
#   refused  the include roots stop it: the compiler does not find the header (platform targets see
#            only platform/, the game library every folder but app and web);
#   opened   it compiles (through a link and `..`, a macro, a relative path, a target given src/),
#            and the check of what it opened refuses it as code of the folder named.
# The tests share the build tree, so they take turns.
find_package(Python3 COMPONENTS Interpreter)
if(NOT CMAKE_GENERATOR MATCHES "Ninja" OR NOT Python3_Interpreter_FOUND)
  message(STATUS "layers tests: need the Ninja generator and python3; left out")
  return()
endif()
set(check "${CMAKE_CURRENT_LIST_DIR}/opened_headers.py")
set(expect "${CMAKE_CURRENT_LIST_DIR}/ExpectCompile.cmake")

add_test(NAME layers.opened_headers
  COMMAND "${Python3_EXECUTABLE}" "${check}" "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}/src")
set(layers_tests layers.opened_headers)

# name:target it is compiled like:expectation:the header (refused) or the folder it is taken as (opened)
foreach(probe IN ITEMS "PlatformSeesPlatform:tf_fx:builds:" "GameSeesGame:tidefang_game:builds:"
                       "PlatformSeesGame:tf_fx:refused:gameplay/GamePlayHandler.h"
                       "GameSeesApp:tidefang_game:refused:app/Runner.h"
                       "GameSeesWeb:tidefang_game:refused:web/WebArguments.h"
                       "PlatformDotDot:tf_fx:opened:platform" "PlatformMacro:tf_fx:opened:platform"
                       "GameRelativeApp:tidefang_game:opened:gameplay" "GameDotDotApp:tidefang_game:opened:gameplay"
                       "GameSrcRoot:tidefang_game:opened:gameplay" "AppSeesWeb:tidefang_app:opened:app")
  string(REPLACE ":" ";" probe "${probe}")
  list(GET probe 0 name)
  list(GET probe 1 layer)
  list(GET probe 2 expectation)
  list(GET probe 3 what)
  if(NOT TARGET ${layer})
    continue()
  endif()
  add_library(layers_${name} OBJECT EXCLUDE_FROM_ALL "${CMAKE_CURRENT_LIST_DIR}/${name}.cpp")
  target_link_libraries(layers_${name} PRIVATE ${layer})
  if(name STREQUAL "GameSrcRoot")
    target_include_directories(layers_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src")
  endif()
  tidefang_warnings(layers_${name})
  add_test(NAME layers.${name}
    COMMAND "${CMAKE_COMMAND}" -DBUILD=${CMAKE_BINARY_DIR} -DTARGET=layers_${name} -DEXPECT=${expectation}
            -DWHAT=${what} -DOBJECTS=$<TARGET_OBJECTS:layers_${name}> -DCHECK=${check}
            -DPYTHON=${Python3_EXECUTABLE} -DSRC=${CMAKE_SOURCE_DIR}/src -P "${expect}")
  list(APPEND layers_tests layers.${name})
endforeach()
set_tests_properties(${layers_tests} PROPERTIES RESOURCE_LOCK build_tree LABELS layers)
