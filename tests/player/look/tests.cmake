tidefang_test(NAME player_look
  SOURCES player/look/EnvironmentLookTest.cpp
  LINK tidefang_game tf_render)

tidefang_test(NAME sea_showcase
  SOURCES player/look/SeaShowcaseTest.cpp
  LINK tidefang_game tf_render)
tidefang_gl_test_env(sea_showcase)
