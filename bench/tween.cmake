tidefang_bench(NAME tween
  SOURCES tween_bench.cpp
  LINK tf_tween)
