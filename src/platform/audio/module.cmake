find_package(OpenAL REQUIRED)
find_package(SDL2 CONFIG REQUIRED)

tidefang_module(NAME audio
  SOURCES AudioClip.cpp AudioClips.cpp AudioEngine.cpp AudioSystem.cpp MasterLimiter.cpp
  DEPENDS core
  PRIVATE_LIBS OpenAL::OpenAL SDL2::SDL2)
# Synthesis is tight numeric loops: optimise it in every build so debug runs start quickly too.
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/audio/AudioClips.cpp"
  TARGET_DIRECTORY tf_audio PROPERTIES COMPILE_OPTIONS "-O2")
