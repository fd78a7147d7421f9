# Front end: splash, menus, selection, loading, fader, tweens, overlay.
include(${CMAKE_CURRENT_LIST_DIR}/overlay.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/tweens.cmake OPTIONAL)
include(${CMAKE_CURRENT_LIST_DIR}/scenes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens.cmake)
