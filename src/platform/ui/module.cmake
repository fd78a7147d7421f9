# UI: canvases, rectangles, images, text, buttons, pointer routing, the immediate-mode label and
# the painter (GLSL 3.30 / ES 3.00 over libepoxy; glyphs from a DejaVu font with stb_truetype).
find_package(SDL2 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

tidefang_module(NAME ui
  SOURCES
    Button.cpp
    Canvas.cpp
    Font.cpp
    Image.cpp
    ImmediateGui.cpp
    Text.cpp
    UiDrawList.cpp
    UiPainter.cpp
    UiSystem.cpp
    UiTransform.cpp
  DEPENDS core
  PRIVATE_LIBS SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB)
