#pragma once
// 3D math conventions of the runtime, on GLM.
//
// Space: x right, y up, z forward (left-handed, as the game's content is authored). Euler angles
// are in degrees and applied z, then x, then y: q = Y * X * Z. Euler angles read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA, each channel in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    static Color Lerp(const Color& a, const Color& b, float t);
};

namespace Math {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float Epsilon = 1e-6f;

inline constexpr Vec3 Right{1, 0, 0};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};

/// Rotation from Euler degrees, applied z, then x, then y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
/// Euler degrees of a rotation, each in [0, 360); x is kept in [-90, 90] before wrapping.
Vec3 EulerAngles(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward (+z) looks along `forward` and whose up is as close to `up` as possible.
/// A zero `forward` gives the identity; `forward` parallel to `up` picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);
/// Shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Spherical interpolation, `t` clamped to 0..1, along the shortest arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
/// Rotates from `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle between two rotations in degrees, in [0, 180].
float Angle(const Quat& a, const Quat& b);

/// Unsigned angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
/// Signed angle from `a` to `b` about `axis`, in [-180, 180].
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis);
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
/// Unit vector along `v`, or zero for a (near) zero vector.
Vec3 Normalized(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
/// Linear interpolation with `t` clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Where `value` lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
/// Interpolates angles in degrees along the shorter way round.
float LerpAngle(float a, float b, float t);
/// Shortest difference from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// `t` wrapped into [0, length).
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);

}  // namespace Math
}  // namespace tf
