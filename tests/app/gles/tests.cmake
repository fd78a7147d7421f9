tidefang_test(NAME gles
  SOURCES app/gles/GlesRenderTest.cpp
  LINK tidefang_app)
tidefang_gl_test_env(gles)
