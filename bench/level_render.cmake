tidefang_bench(NAME level_render
  SOURCES level_render_bench.cpp
  LINK tidefang_app)
