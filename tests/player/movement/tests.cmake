tidefang_test(NAME player_movement
  SOURCES player/movement/PlayerMovementTest.cpp
  LINK tidefang_app)
