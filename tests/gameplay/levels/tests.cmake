tidefang_test(NAME gameplay_levels
  SOURCES gameplay/levels/LevelsTest.cpp gameplay/levels/HudTest.cpp gameplay/levels/ThumbTest.cpp
  LINK tidefang_app)
