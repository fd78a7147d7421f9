# The shark's locomotion (over the physics kind's character controller; reads the scene's water
# surface through the gameplay references).
tidefang_game_sources(player
  PlayerMovement.cpp)
target_link_libraries(tidefang_game PUBLIC tf_physics_components)
