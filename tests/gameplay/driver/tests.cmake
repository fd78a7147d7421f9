tidefang_test(NAME gameplay_driver
  SOURCES gameplay/driver/GamePlayHandlerTest.cpp
  LINK tidefang_game tf_timeline tf_ui tf_hud tf_audio tf_render)
