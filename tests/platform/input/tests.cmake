tidefang_test(NAME input
  SOURCES platform/input/InputTest.cpp platform/input/KeyBindingsTest.cpp
  LINK tf_core tf_ui)

# The window's event translation, fed with made-up SDL events (no window needed).
tidefang_test(NAME input_sdl
  SOURCES platform/input/SdlInputTest.cpp
  LINK tf_render SDL2::SDL2)
