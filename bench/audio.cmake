tidefang_bench(NAME audio
  SOURCES audio_bench.cpp
  LINK tf_audio)
