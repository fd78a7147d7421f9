# Emscripten's own OpenAL over Web Audio.
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
  target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
endif()
set(OPENAL_FOUND TRUE)
set(OpenAL_FOUND TRUE)
