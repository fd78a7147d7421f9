tidefang_test(NAME gameplay_levels
  SOURCES gameplay/levels/LevelsTest.cpp
  LINK tidefang_app)
