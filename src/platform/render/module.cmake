# Window and GL context on SDL2, the forward renderer on OpenGL 3.3 core (libepoxy as loader, GLSL
# that also compiles as GLSL ES 3.00), the procedural art kit and PNG captures (stb).
find_package(SDL2 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

# The window's events reach the input queue through input's SDL backend, built with the window.
tidefang_include("${CMAKE_SOURCE_DIR}/src/platform/input/sdl.cmake")
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

tidefang_module(NAME render
  SOURCES
    ArtKit.cpp
    Billboards.cpp
    Camera.cpp
    Picture.cpp
    Light.cpp
    Mesh.cpp
    MeshRenderer.cpp
    PathMover.cpp
    RenderSettings.cpp
    Renderer.cpp
    RenderSystem.cpp
  DEPENDS core anim input_sdl
  PRIVATE_LIBS SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
# Mesh generation and the instance packing are tight loops: optimise them in debug builds too, so
# start-up stays quick.
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/platform/render/ArtKit.cpp"
  TARGET_DIRECTORY tf_render PROPERTIES COMPILE_OPTIONS "-O2")
