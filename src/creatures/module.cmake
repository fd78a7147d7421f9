tidefang_include(${CMAKE_CURRENT_LIST_DIR}/anim.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/ai.cmake)
# The folder registers its own components.
tidefang_game_sources(creatures Registration.cpp)
