# Effect, navigation and animation utilities of the creatures area.
tidefang_game_sources(creatures
  ParticleSystemX.cpp
  TestScript.cpp
  TurtleAnimControll.cpp)
# The navigation queries need the navigation kind (absent from partial builds without it).
if(TARGET tf_nav)
  tidefang_game_sources(creatures NavMeshX.cpp)
endif()
