# The window's input: SDL's events translated into the runtime's input queue (tf_input_sdl). The
# render kind, which owns the window, includes this file and links it.
tidefang_module(NAME input_sdl DIR input
  SOURCES SdlInput.cpp
  DEPENDS core
  PRIVATE_LIBS SDL2::SDL2)
