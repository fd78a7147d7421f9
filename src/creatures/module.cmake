include(${CMAKE_CURRENT_LIST_DIR}/anim.cmake OPTIONAL)
