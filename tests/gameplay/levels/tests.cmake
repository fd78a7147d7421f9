tidefang_test(NAME gameplay_levels
  SOURCES gameplay/levels/LevelsTest.cpp gameplay/levels/HudTest.cpp gameplay/levels/ThumbTest.cpp gameplay/levels/StarTimesTest.cpp
  LINK tidefang_app tf_ads_overlay)

# The scene on the software renderer: the night's blood and the shark's contrast.
tidefang_test(NAME gameplay_look
  SOURCES gameplay/levels/NightLookTest.cpp
  LINK tidefang_app)
tidefang_gl_test_env(gameplay_look)
