# The web build (emscripten; the `web` preset). Included before anything is found, so that every
# module's find_package and pkg_check_modules reach the libraries scripts/web_deps.sh built and
# the web forms of the desktop-only pieces; the modules themselves stay as they are.

set(TIDEFANG_WEB_DEPS "$ENV{TIDEFANG_WEB_DEPS}" CACHE PATH
    "The libraries built for the web by scripts/web_deps.sh (the path it prints)")
if(NOT EXISTS "${TIDEFANG_WEB_DEPS}/.complete")
  message(FATAL_ERROR "web: TIDEFANG_WEB_DEPS (\"${TIDEFANG_WEB_DEPS}\") is not a finished build of "
    "scripts/web_deps.sh: run it and pass the path it prints (scripts/web.sh does both)")
endif()
# emscripten's cache beside it: Debian's own is frozen, and the link adds library variants.
# The libraries name the copy they were built with (.emcache); older builds had only one beside them.
cmake_path(GET TIDEFANG_WEB_DEPS PARENT_PATH _tf_web_root)
if(EXISTS "${TIDEFANG_WEB_DEPS}/.emcache")
  file(STRINGS "${TIDEFANG_WEB_DEPS}/.emcache" _tf_emcache LIMIT_COUNT 1)
  set(_tf_emcache "${_tf_web_root}/${_tf_emcache}")
else()
  file(GLOB _tf_emcache LIST_DIRECTORIES true "${_tf_web_root}/emcache-*")
endif()
if(_tf_emcache)
  list(GET _tf_emcache 0 TIDEFANG_WEB_EMCACHE)
endif()
if(NOT _tf_emcache OR NOT IS_DIRECTORY "${TIDEFANG_WEB_EMCACHE}")
  message(FATAL_ERROR "web: no emscripten cache beside ${TIDEFANG_WEB_DEPS} (scripts/web_deps.sh makes it)")
endif()
# Every compile and link names that cache, so a plain `cmake --build` works from any shell.
set(_tf_em_env "${CMAKE_COMMAND};-E;env;EM_CACHE=${TIDEFANG_WEB_EMCACHE};EM_FROZEN_CACHE=;NODE_PATH=/usr/share/nodejs")
find_program(TIDEFANG_CCACHE ccache)
if(TIDEFANG_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${_tf_em_env};${TIDEFANG_CCACHE}")
else()
  set(CMAKE_CXX_COMPILER_LAUNCHER "${_tf_em_env}")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER "${_tf_em_env}")

list(APPEND CMAKE_FIND_ROOT_PATH "${TIDEFANG_WEB_DEPS}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_SOURCE_DIR}/cmake/web")
set(SDL2_DIR "${TIDEFANG_WEB_DEPS}/lib/cmake/SDL2")
set(OPENSSL_ROOT_DIR "${TIDEFANG_WEB_DEPS}")
set(OPENSSL_USE_STATIC_LIBS TRUE)

# Header-only libraries as on the desktop: the host's own headers, copied into a folder of their
# own (the host's /usr/include must not reach emscripten's compiles).
set(TIDEFANG_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
foreach(dir nlohmann glm tweeny stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "web: /usr/include/${dir} is missing (scripts/setup.sh installs it)")
  endif()
  file(COPY "/usr/include/${dir}" DESTINATION "${TIDEFANG_WEB_HEADERS}")
endforeach()
set(TWEENY_INCLUDE_DIR "${TIDEFANG_WEB_HEADERS}" CACHE PATH "" FORCE)

# The compatibility header (<coroutine>) and the web forms of two desktop headers: the GL loader
# (<epoxy/gl.h> on GLES 3) and the OpenAL extension names (<AL/alext.h>).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/web/include")
# C++ exceptions are caught (bad input is reported, not fatal); -O2 as the desktop's release.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Web forms of the pkg-config modules the desktop build asks for.
set(TIDEFANG_WEB_PKG_MODULES epoxy stb gio-2.0)
add_library(tidefang_web_pkg_epoxy INTERFACE)
target_link_options(tidefang_web_pkg_epoxy INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# stb: the implementations, which Debian's libstb.so holds on the desktop.
add_library(tidefang_web_pkg_stb STATIC "${CMAKE_SOURCE_DIR}/src/web/StbImplementations.cpp")
target_include_directories(tidefang_web_pkg_stb SYSTEM PUBLIC "${TIDEFANG_WEB_HEADERS}/stb")
# GIO carries the desktop's notification service; the web's is the browser's (notify/web/).
add_library(tidefang_web_pkg_gio-2.0 INTERFACE)
