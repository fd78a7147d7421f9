# The on-screen hold buttons of the shark's controls (over the UI kind's pointer events).
tidefang_game_sources(player
  TouchButton.cpp
  TouchButtonFade.cpp)
target_link_libraries(tidefang_game PUBLIC tf_ui)
