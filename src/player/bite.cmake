tidefang_game_sources(player
  SharkBite.cpp)
target_link_libraries(tidefang_game PUBLIC tf_physics_components tf_anim tf_core)
