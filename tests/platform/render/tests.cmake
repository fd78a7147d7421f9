tidefang_test(NAME render
  SOURCES platform/render/RendererTest.cpp platform/render/ArtKitTest.cpp
  LINK tf_render SDL2::SDL2)
tidefang_gl_test_env(render)
