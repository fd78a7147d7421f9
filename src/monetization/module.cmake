tidefang_game_sources(monetization
  CheckForAPI.cpp
  MonetizationConstants.cpp)
target_link_libraries(tidefang_game PUBLIC tf_prefs tf_android tf_core)
tidefang_include(${CMAKE_CURRENT_LIST_DIR}/ads.cmake)
# The folder registers its own components.
tidefang_game_sources(monetization Registration.cpp)
