tidefang_test(NAME gameplay_levels
  SOURCES gameplay/levels/LevelsTest.cpp gameplay/levels/HudTest.cpp gameplay/levels/StarTimesTest.cpp
  LINK tidefang_app)
