tidefang_game_sources(foundation
  GameComponents.cpp)
