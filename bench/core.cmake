tidefang_bench(NAME core
  SOURCES core_bench.cpp
  LINK tf_core)
