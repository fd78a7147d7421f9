include(${CMAKE_CURRENT_LIST_DIR}/look.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/bite.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/buttons.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/orbit.cmake OPTIONAL)
