include(${CMAKE_CURRENT_LIST_DIR}/progress.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/android.cmake OPTIONAL)
