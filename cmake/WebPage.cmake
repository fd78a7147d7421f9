# The web build's page (after every module): web forms swapped in for the desktop-only sources,
# and the game as game.js + game.wasm + game.data beside the page in <build>/page/.

# tidefang_web_swap(<target> <desktop source> <web source>)
function(tidefang_web_swap target desktop web)
  get_target_property(sources ${target} SOURCES)
  list(FIND sources "${CMAKE_SOURCE_DIR}/${desktop}" at)
  if(at LESS 0)
    message(FATAL_ERROR "web: ${target} no longer builds ${desktop}: update cmake/WebPage.cmake")
  endif()
  list(REMOVE_AT sources ${at})
  list(APPEND sources "${CMAKE_SOURCE_DIR}/${web}")
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

if(TARGET tf_net)
  tidefang_web_swap(tf_net src/platform/net/HttpGet.cpp src/platform/net/web/HttpGetFetch.cpp)
endif()
if(TARGET tf_notify)
  tidefang_web_swap(tf_notify src/platform/notify/FreedesktopService.cpp src/platform/notify/web/BrowserNotifications.cpp)
endif()
# The desktop's executable has no place in a page.
set_target_properties(tidefang PROPERTIES EXCLUDE_FROM_ALL ON)

set(TIDEFANG_WEB_PAGE "${CMAKE_BINARY_DIR}/page")
set(TIDEFANG_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
add_executable(tidefang_web src/web/WebMain.cpp src/web/WebArguments.cpp)
target_link_libraries(tidefang_web PRIVATE tidefang_app)
target_include_directories(tidefang_web PRIVATE src)
tidefang_warnings(tidefang_web)
set_target_properties(tidefang_web PROPERTIES OUTPUT_NAME game SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${TIDEFANG_WEB_PAGE}")
# The assets and the UI's font at the paths the game reads them from.
target_link_options(tidefang_web PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_tidefang_web_quit,_tidefang_web_again,_tidefang_web_dump,_tidefang_web_pagehide,_tidefang_web_screen_center
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,allocateUTF8,addRunDependency,removeRunDependency
  "SHELL:--preload-file ${TIDEFANG_ASSETS_DIR}@/assets"
  "SHELL:--preload-file ${TIDEFANG_WEB_FONT}@${TIDEFANG_WEB_FONT}")
set_property(TARGET tidefang_web APPEND PROPERTY LINK_DEPENDS "${TIDEFANG_WEB_FONT}")
# Assets changed since the last link are packaged again.
file(GLOB_RECURSE _tf_web_assets CONFIGURE_DEPENDS "${TIDEFANG_ASSETS_DIR}/*")
set_property(TARGET tidefang_web APPEND PROPERTY LINK_DEPENDS ${_tf_web_assets})
# The page around the game: the hand-written files and the manifest's icons copied, the service
# worker written with its cache named after the files' content, brotli and gzip copies of the
# large files (scripts/web_package.py). Redone whenever the game is linked or one of them changes.
find_program(TIDEFANG_PYTHON3 python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(_tf_web_page_sources
  "${CMAKE_SOURCE_DIR}/src/web/page/index.html" "${CMAKE_SOURCE_DIR}/src/web/page/manifest.webmanifest"
  "${CMAKE_SOURCE_DIR}/src/web/page/sw.js" "${CMAKE_SOURCE_DIR}/dist/web/tidefang-192.png"
  "${CMAKE_SOURCE_DIR}/dist/web/tidefang-512.png" "${CMAKE_SOURCE_DIR}/scripts/web_package.py")
add_custom_command(OUTPUT "${TIDEFANG_WEB_PAGE}/sw.js" "${TIDEFANG_WEB_PAGE}/index.html"
  COMMAND "${TIDEFANG_PYTHON3}" "${CMAKE_SOURCE_DIR}/scripts/web_package.py" "${TIDEFANG_WEB_PAGE}"
          "${CMAKE_SOURCE_DIR}/src/web/page" "${CMAKE_SOURCE_DIR}/dist/web"
  DEPENDS tidefang_web ${_tf_web_page_sources}
  COMMENT "web: the page's service worker and compressed copies" VERBATIM)
add_custom_target(tidefang_web_page ALL DEPENDS "${TIDEFANG_WEB_PAGE}/sw.js")

# A browser check of HTTP's web form (scripts/web_http_check.sh), built only when asked for.
add_executable(tidefang_web_http_check EXCLUDE_FROM_ALL src/web/checks/HttpCheck.cpp)
target_link_libraries(tidefang_web_http_check PRIVATE tf_net tf_core)
tidefang_warnings(tidefang_web_http_check)
set_target_properties(tidefang_web_http_check PROPERTIES OUTPUT_NAME http SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/checks")
target_link_options(tidefang_web_http_check PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8,UTF8ToString)
