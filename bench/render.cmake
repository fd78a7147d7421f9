tidefang_bench(NAME render
  SOURCES render_bench.cpp
  LINK tidefang_game tf_render)
