tidefang_test(NAME render
  SOURCES platform/render/RendererTest.cpp platform/render/ArtKitTest.cpp
  LINK tf_render SDL2::SDL2 tidefang_alloc_count)
tidefang_gl_test_env(render)

tidefang_test(NAME render_producers
  SOURCES platform/render/ProducersTest.cpp
  LINK tf_render tf_fx_billboards tf_nav_lines)
tidefang_gl_test_env(render_producers)
