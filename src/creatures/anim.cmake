# Effect, navigation and animation utilities of the creatures area.
tidefang_game_sources(creatures
  ParticleSystemX.cpp
  TestScript.cpp
  TurtleAnimControll.cpp)
# The navigation queries need the navigation kind (left out of partial builds without it).
if(nav IN_LIST TIDEFANG_MODULES)
  tidefang_game_sources(creatures NavMeshX.cpp)
endif()
