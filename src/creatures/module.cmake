include(${CMAKE_CURRENT_LIST_DIR}/anim.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/ai.cmake OPTIONAL)
