tidefang_test(NAME gameplay_scripts
  SOURCES gameplay/scripts/LevelScriptsTest.cpp
  LINK tidefang_game tf_timeline tf_ui tf_hud tf_audio tf_render)
