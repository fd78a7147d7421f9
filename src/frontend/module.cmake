# Front end: splash, menus, selection, loading, fader, tweens, overlay.
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/overlay.cmake)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/tweens.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/scenes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens.cmake)
# The folder registers its own components.
tidefang_game_sources(frontend Registration.cpp)
