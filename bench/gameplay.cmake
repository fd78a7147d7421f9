tidefang_bench(NAME gameplay
  SOURCES gameplay_bench.cpp
  LINK tidefang_app)
