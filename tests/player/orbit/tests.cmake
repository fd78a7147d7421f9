tidefang_test(NAME player_orbit
  SOURCES
    player/orbit/OrbitCameraTest.cpp
    player/orbit/TouchPadTest.cpp
  LINK tidefang_game tf_ui tf_render tf_physics_components)
