tidefang_game_sources(monetization
  MonetizationConstants.cpp)
target_link_libraries(tidefang_game PUBLIC tf_prefs tf_core)
