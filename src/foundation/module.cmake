include(${CMAKE_CURRENT_LIST_DIR}/progress.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/android.cmake)
# The folder registers its own components.
tidefang_game_sources(foundation Registration.cpp)
