tidefang_bench(NAME ui
  SOURCES ui_bench.cpp
  LINK tf_ui tf_render)
