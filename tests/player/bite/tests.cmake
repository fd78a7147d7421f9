tidefang_test(NAME shark_bite
  SOURCES player/bite/SharkBiteTest.cpp
  LINK tidefang_game)
