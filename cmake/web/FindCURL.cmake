# No libcurl in a browser: HTTP goes through emscripten's fetch (src/platform/net/web/).
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
  target_link_options(CURL::libcurl INTERFACE -sFETCH=1)
endif()
set(CURL_FOUND TRUE)
