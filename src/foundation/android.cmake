# The Android bridge functions.
tidefang_game_sources(foundation
  AndroidNativeX.cpp)
