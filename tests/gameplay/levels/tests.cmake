tidefang_test(NAME gameplay_levels
  SOURCES gameplay/levels/LevelsTest.cpp gameplay/levels/HudTest.cpp
  LINK tidefang_app tf_ads_overlay)
