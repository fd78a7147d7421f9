tidefang_bench(NAME gameplay
  SOURCES gameplay_bench.cpp
  LINK tidefang_app tidefang_alloc_count)
