include(${CMAKE_CURRENT_LIST_DIR}/look.cmake OPTIONAL)
