tidefang_bench(NAME creatures
  SOURCES creatures_bench.cpp
  LINK tidefang_app tidefang_alloc_count)
