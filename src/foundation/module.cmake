include(${CMAKE_CURRENT_LIST_DIR}/progress.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/android.cmake)
