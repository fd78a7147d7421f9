# Build helpers shared by every module of the project.

if(TIDEFANG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Floating point as written, on every host: no fused multiply-adds (GCC contracts by default in GNU
# modes, clang within expressions), no reassociation (no -ffast-math anywhere), so that the
# desktop's and the browser's compilers give the same bits (docs/web.md).
add_compile_options(-ffp-contract=off)

set(TIDEFANG_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")
# Where an installed game keeps its assets, relative to the prefix (the executable is in PREFIX/games).
set(TIDEFANG_INSTALLED_ASSETS "share/tidefang/assets")

# tidefang_include(<file> [<what lists it>]): a piece of the build that is listed must be there; a
# missing file stops the configure instead of leaving its code out unnoticed. A macro, so that
# the piece's variables land in the caller's scope as with include().
macro(tidefang_include file)
  if(NOT EXISTS "${file}")
    file(RELATIVE_PATH _tf_missing "${CMAKE_SOURCE_DIR}" "${file}")
    file(RELATIVE_PATH _tf_lister "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_LIST_FILE}")
    set(_tf_listed_by "${ARGN}")
    if(NOT _tf_listed_by)
      set(_tf_listed_by "${_tf_lister} includes it")
    endif()
    message(FATAL_ERROR "build: ${_tf_listed_by}, but ${_tf_missing} does not exist")
  endif()
  include("${file}")
endmacro()

# tidefang_left_out(<target>...): targets a partial build leaves out on purpose (their module is
# not listed, or one they need is not); tests and benchmarks that link them are skipped.
function(tidefang_left_out)
  set_property(GLOBAL APPEND PROPERTY TIDEFANG_LEFT_OUT ${ARGN})
endfunction()

# tidefang_require_targets(<program> <targets...>): sets `tidefang_skip` in the caller when a
# target was left out on purpose; any other missing target stops the configure.
function(tidefang_require_targets program)
  get_property(left_out GLOBAL PROPERTY TIDEFANG_LEFT_OUT)
  get_property(left_out_kinds GLOBAL PROPERTY TIDEFANG_LEFT_OUT_KINDS)
  set(skip OFF)
  set(missing "")
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      continue()
    endif()
    # tf_<kind> and tf_<kind>_<part> belong to <kind>.
    set(of_left_out_kind OFF)
    foreach(kind IN LISTS left_out_kinds)
      if(target MATCHES "^tf_${kind}(_.*)?$")
        set(of_left_out_kind ON)
      endif()
    endforeach()
    if(of_left_out_kind OR target IN_LIST left_out)
      set(skip ON)
    else()
      list(APPEND missing ${target})
    endif()
  endforeach()
  # Libraries a left-out module would have found are missing with it.
  if(missing AND NOT skip)
    message(FATAL_ERROR "build: ${program} links ${missing}, which no listed module makes")
  endif()
  set(tidefang_skip ${skip} PARENT_SCOPE)
endfunction()

# The platform layer's include root holds nothing but platform/ (a link to src/platform), so that
# "platform/..." resolves for the runtime while the game folders are out of its reach: a platform
# file that includes game code does not compile. Game targets add src/ itself.
set(TIDEFANG_PLATFORM_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include/platform-root")
file(MAKE_DIRECTORY "${TIDEFANG_PLATFORM_INCLUDE_ROOT}")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/platform" "${TIDEFANG_PLATFORM_INCLUDE_ROOT}/platform" SYMBOLIC)

# tidefang_platform_includes(<target>): <target> is platform code and sees only platform/.
function(tidefang_platform_includes target)
  target_include_directories(${target} PUBLIC "${TIDEFANG_PLATFORM_INCLUDE_ROOT}")
endfunction()

# The game's include root links every folder of src/ but app and web, the layers above the game: a
# game file that includes their code does not compile either. Spellings that reach past a root
# (`..`, a macro, a target given src/) are caught by the layers test, which reads what the compiler
# opened (tests/layers/opened_headers.py).
set(TIDEFANG_GAME_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include/game-root")
file(MAKE_DIRECTORY "${TIDEFANG_GAME_INCLUDE_ROOT}")
# Links made by an earlier configure go first, so that a folder taken out of the root is gone.
file(GLOB _tf_old_links LIST_DIRECTORIES true "${TIDEFANG_GAME_INCLUDE_ROOT}/*")
foreach(_tf_link IN LISTS _tf_old_links)
  if(IS_SYMLINK "${_tf_link}")
    file(REMOVE "${_tf_link}")
  endif()
endforeach()
file(GLOB _tf_src_folders LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/src/*")
foreach(_tf_folder IN LISTS _tf_src_folders)
  if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/src/${_tf_folder}" AND NOT _tf_folder MATCHES "^(app|web)$")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${_tf_folder}" "${TIDEFANG_GAME_INCLUDE_ROOT}/${_tf_folder}" SYMBOLIC)
  endif()
endforeach()
unset(_tf_src_folders)
unset(_tf_old_links)
unset(_tf_link)
unset(_tf_folder)

# tidefang_game_includes(<target>): <target> is game code and sees the platform and game folders.
function(tidefang_game_includes target)
  target_include_directories(${target} PUBLIC "${TIDEFANG_GAME_INCLUDE_ROOT}")
endfunction()

# tidefang_app_includes(<target>): <target> is the app, or tests of game or app code: all of src/.
function(tidefang_app_includes target)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()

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
  tidefang_platform_includes(${target})
  get_property(left_out_kinds GLOBAL PROPERTY TIDEFANG_LEFT_OUT_KINDS)
  foreach(dep IN LISTS M_DEPENDS)
    if(dep IN_LIST left_out_kinds)
      message(FATAL_ERROR "build: ${M_NAME} needs ${dep}, which TIDEFANG_MODULES leaves out")
    endif()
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
