# Scene switching.
tidefang_game_sources(frontend
  SceneHandler.cpp)
target_link_libraries(tidefang_game PUBLIC tf_core)
