tidefang_include(${CMAKE_CURRENT_LIST_DIR}/look.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/bite.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/buttons.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/orbit.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/movement.cmake)
# The folder registers its own components.
tidefang_game_sources(player Registration.cpp)
