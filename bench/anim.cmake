tidefang_bench(NAME anim
  SOURCES anim_bench.cpp
  LINK tf_anim tf_fx tf_timeline)
