tidefang_test(NAME audio
  SOURCES platform/audio/AudioEngineTest.cpp platform/audio/AudioClipsTest.cpp platform/audio/AudioSourceTest.cpp
    platform/audio/MasterLimiterTest.cpp
  LINK tf_audio)
