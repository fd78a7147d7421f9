# HTTP GET on libcurl's multi interface, driven from the frame loop.
find_package(CURL REQUIRED)

tidefang_module(NAME net
  SOURCES HttpGet.cpp HttpRequest.cpp
  DEPENDS base core
  PRIVATE_LIBS CURL::libcurl)
