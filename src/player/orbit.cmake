# The orbit camera and its touch pad (over the UI kind's pointer events, the render kind's camera
# and the physics kind's sphere casts).
tidefang_game_sources(player
  ThirdPersonOrbitCamBasic.cpp
  TouchPad.cpp)
target_link_libraries(tidefang_game PUBLIC tf_ui tf_render tf_physics_components)
