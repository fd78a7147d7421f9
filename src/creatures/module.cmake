tidefang_include(${CMAKE_CURRENT_LIST_DIR}/anim.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/ai.cmake)
