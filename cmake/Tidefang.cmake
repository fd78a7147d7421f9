# Build helpers shared by every module of the project.

if(TIDEFANG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(TIDEFANG_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")

function(tidefang_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
  if(TIDEFANG_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tidefang_module(NAME <name> [DIR <kind>] SOURCES <files...> [DEPENDS <modules...>] [LIBS <libraries...>]
#                 [PRIVATE_LIBS <libraries...>])
# Makes the static library tf_<name> from files under src/platform/<kind>/ (kind defaults to name) and
# adds it to tidefang_platform.
function(tidefang_module)
  cmake_parse_arguments(M "" "NAME;DIR" "SOURCES;DEPENDS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(target tf_${M_NAME})
  if(NOT M_DIR)
    set(M_DIR ${M_NAME})
  endif()
  list(TRANSFORM M_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/src/platform/${M_DIR}/")
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  foreach(dep IN LISTS M_DEPENDS)
    target_link_libraries(${target} PUBLIC tf_${dep})
  endforeach()
  target_link_libraries(${target} PUBLIC ${M_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  tidefang_warnings(${target})
  target_link_libraries(tidefang_platform INTERFACE ${target})
endfunction()

# tidefang_game_sources(<area> <files...>): files under src/<area>/ into tidefang_game.
function(tidefang_game_sources area)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND "${CMAKE_SOURCE_DIR}/src/${area}/")
  target_sources(tidefang_game PRIVATE ${files})
endfunction()
