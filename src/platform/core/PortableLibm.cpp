// The C library's float maths entry points, defined on the project's own functions
// (PortableMath.h). Linked as an object into every executable (src/platform/core/module.cmake),
// so that every call of these names in the executable resolves here: the game's, glm's inlined
// ones and, on the desktop, the shared libraries' too (the executable's definitions come first
// in the dynamic linker's lookup), and in the browser the statically linked physics library's
// (the C library's archive is only searched for names still undefined). No header of the C
// library is included, so the declarations are these alone.

#include "platform/core/PortableMath.h"

namespace pm = tf::PortableMath;

extern "C" {

float sinf(float x) { return pm::Sin(x); }
float cosf(float x) { return pm::Cos(x); }
void sincosf(float x, float* s, float* c) { pm::SinCos(x, s, c); }
float tanf(float x) { return pm::Tan(x); }
float asinf(float x) { return pm::Asin(x); }
float acosf(float x) { return pm::Acos(x); }
float atanf(float x) { return pm::Atan(x); }
float atan2f(float y, float x) { return pm::Atan2(y, x); }
float expf(float x) { return pm::Exp(x); }
float exp2f(float x) { return pm::Exp2(x); }
float logf(float x) { return pm::Log(x); }
float log2f(float x) { return pm::Log2(x); }
float log10f(float x) { return pm::Log10(x); }
float powf(float x, float y) { return pm::Pow(x, y); }
float cbrtf(float x) { return pm::Cbrt(x); }
float hypotf(float x, float y) { return pm::Hypot(x, y); }

}  // extern "C"
