# The creatures: waypoint fish and the swimmer, boat and boss that notice the shark (they report
# kills to the gameplay tally).
tidefang_game_sources(creatures
  CreatureKill.cpp
  FishAI.cpp
  WaryCreatures.cpp
  WaypointRoute.cpp)
target_link_libraries(tidefang_game PUBLIC tf_physics_components tf_anim tf_core)
