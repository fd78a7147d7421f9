tidefang_test(NAME gameplay_tally
  SOURCES gameplay/tally/SharkStatsTest.cpp
  LINK tidefang_game)
