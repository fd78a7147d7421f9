tidefang_game_sources(audio
  AudioCompanions.cpp
  AudioManager.cpp)
target_link_libraries(tidefang_game PUBLIC tf_audio tf_prefs tf_core)
# The folder registers its own components.
tidefang_game_sources(audio Registration.cpp)
