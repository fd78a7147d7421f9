tidefang_test(NAME ui
  SOURCES
    platform/ui/DrawListTest.cpp
    platform/ui/LayoutTest.cpp
    platform/ui/PointerRoutingTest.cpp
  LINK tf_ui)

tidefang_test(NAME ui_capture
  SOURCES platform/ui/UiCaptureTest.cpp
  LINK tf_ui tf_render)
tidefang_gl_test_env(ui_capture)
