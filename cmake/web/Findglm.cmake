# Header only: the host's headers, copied where the web build looks (cmake/Web.cmake).
if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED GLOBAL)
  target_include_directories(glm::glm SYSTEM INTERFACE "${TIDEFANG_WEB_HEADERS}")
endif()
set(glm_FOUND TRUE)
