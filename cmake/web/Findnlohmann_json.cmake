# Header only: the host's headers, copied where the web build looks (cmake/Web.cmake).
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${TIDEFANG_WEB_HEADERS}")
endif()
set(nlohmann_json_FOUND TRUE)
