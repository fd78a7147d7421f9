# The frame-rate overlay (over the UI kind's immediate-mode label).
tidefang_game_sources(frontend
  FPSCounterX.cpp)
target_link_libraries(tidefang_game PUBLIC tf_ui)
