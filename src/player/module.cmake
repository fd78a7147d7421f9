include(${CMAKE_CURRENT_LIST_DIR}/look.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/bite.cmake)
