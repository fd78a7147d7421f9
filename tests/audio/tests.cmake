tidefang_test(NAME audio_manager
  SOURCES audio/AudioManagerTest.cpp
  LINK tidefang_game)
