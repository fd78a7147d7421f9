tidefang_test(NAME creatures_anim
  SOURCES creatures/anim/CreatureUtilitiesTest.cpp
  LINK tidefang_game tf_anim tf_fx tf_physics_components tf_nav)
