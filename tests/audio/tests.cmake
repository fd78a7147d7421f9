tidefang_test(NAME audio_manager
  SOURCES audio/AudioManagerTest.cpp
  LINK tidefang_game)

# A level played by the bot, heard through the loopback device.
tidefang_test(NAME audio_played_mix
  SOURCES audio/PlayedMixTest.cpp
  LINK tidefang_app)
