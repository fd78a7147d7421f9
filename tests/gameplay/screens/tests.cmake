tidefang_test(NAME gameplay_screens
  SOURCES gameplay/screens/UIManagerTest.cpp gameplay/screens/BestTimesTest.cpp
  LINK tidefang_game tf_timeline tf_ui tf_hud tf_audio tf_render)
