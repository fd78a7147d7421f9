tidefang_test(NAME player_buttons
  SOURCES player/buttons/TouchButtonTest.cpp
  LINK tidefang_game tf_ui)
