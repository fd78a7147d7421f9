#pragma once
// The simulation's elementary functions, the same to the bit on every host.
//
// The platforms' maths libraries differ in the last bits of their results (the desktop's and the
// browser's are different implementations), and a fixed-step run amplifies any difference. These
// are the project's own: each is computed in double precision from IEEE additions, multiplications,
// divisions and square roots only (correctly rounded on every host, with contraction off:
// cmake/Tidefang.cmake; and fmod, exact), then rounded once to float. Bound: within 1 ulp of the
// exact value for every float argument (the double result is within 1e-11 relative of it, so the
// float is almost always the correctly rounded one); sin, cos and tan are held to that for |x| <=
// 2^20, and beyond take x modulo 2 pi as a double first: the same everywhere, in [-1, 1], no longer
// accurate.
//
// PortableLibm.cpp defines the C library's float entry points (sinf, cosf, sincosf, ...) on them,
// so that everything linked into an executable, the physics library and glm included, calls
// these instead of the platform's.

namespace tf::PortableMath {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float* sin, float* cos);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Exp2(float x);
float Log(float x);
float Log2(float x);
float Log10(float x);
float Pow(float x, float y);
float Cbrt(float x);
float Hypot(float x, float y);

}  // namespace tf::PortableMath
