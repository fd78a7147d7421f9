tidefang_bench(NAME ads
  SOURCES ads_bench.cpp
  LINK tidefang_game)
