// The GL loader's web form: WebGL 2 is OpenGL ES 3.0, whose functions emscripten links directly,
// so the renderer's one GL include gives GLES 3 and the two questions it asks the loader.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
