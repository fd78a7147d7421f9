/*
 * Implements scalar, vector and rotation helpers on GLM, taking and returning angles in degrees
 * while computing in radians. Functions that build rotations from directions first pass them
 * through Normalized, whose exact zero for a tiny vector lets them return the identity instead of
 * NaN. Angle wrapping rests on Repeat, and the quaternion Slerp also drives RotateTowards and the
 * vector Slerp.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace tf {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Math {

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * Deg2Rad, Right);
    const Quat qy = glm::angleAxis(d.y * Deg2Rad, Up);
    const Quat qz = glm::angleAxis(d.z * Deg2Rad, Forward);
    return glm::normalize(qy * qx * qz);
}

Vec3 EulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // With R = Ry * Rx * Rz: R[1][2] = -sin(x), R[1][0] = cos(x) sin(z), R[1][1] = cos(x) cos(z),
    // R[0][2] = sin(y) cos(x), R[2][2] = cos(y) cos(x). glm indexes m[column][row]. Taking cos(x) from
    // the row keeps x accurate near +-90 degrees, where asin is ill-conditioned.
    const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    // cx is never negative, so x stays within -90..90: a pitch of 100 reads back as 80, with y and
    // z each turned by 180.
    const float x = std::atan2(-m[2][1], cx);
    float y, z;
    if (cx > 1e-6f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float deg = Repeat(radians * Rad2Deg, 360.0f);
        // A rounding residue such as -0.00001 wraps to about 360; this snaps it to 0.
        return deg >= 359.9999f ? 0.0f : deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vec3(0)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * Deg2Rad, n);
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const Vec3 f = Normalized(forwardIn);
    if (f == Vec3(0)) return Quat(1, 0, 0, 0);
    Vec3 up = Normalized(upIn);
    // With up parallel to f the cross product below would vanish. For f = Up the substitute is
    // Forward, since |f.y| is 1.
    if (up == Vec3(0) || std::abs(glm::dot(f, up)) > 0.99999f)
        up = std::abs(f.y) < 0.9f ? Up : Forward;
    // The order matters: Up x Forward gives Right, while the reverse would mirror the basis.
    const Vec3 r = glm::normalize(glm::cross(up, f));
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0) || b == Vec3(0)) return Quat(1, 0, 0, 0);
    const float d = glm::dot(a, b);
    // Opposite directions leave no usable cross product, so make a half turn about some
    // perpendicular axis; Up steps in when a lies along Right.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Right, a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Up, a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(a, b);
    // Normalising (1 + cos, cross) halves the angle: for 90 degrees w becomes 0.7071, which is cos
    // 45.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = bIn;
    // b and -b are the same rotation; the sign with a non-negative dot gives the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // acos is imprecise near 1, so turns under about 0.16 degrees count as 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on the target once Angle reports 0.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    const float angle = Angle(a, b);
    // Forward to Right about Up gives +90, Right to Forward gives -90.
    return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    // Direction and length are blended separately: lengths 2 and 4 at t = 0.5 give 3.
    const Quat turn = Slerp(Quat(1, 0, 0, 0), FromToRotation(a, b), t);
    return turn * (a / la) * LerpUnclamped(la, lb, t);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 delta = target - current;
    const float dist = glm::length(delta);
    if (dist <= maxDistance || dist < 1e-9f) return target;
    return current + delta / dist * maxDistance;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-15f) return v;
    // Dividing by the squared length means the normal need not be a unit vector.
    return v - normal * (glm::dot(v, normal) / n2);
}

Vec3 Normalized(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0);
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Only equality needs a guard; a reversed range works: a = 10, b = 0, value 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// floor rounds down, so negatives wrap upward: -30 over 360 gives 330. Clamp absorbs rounding at
// the ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For length 3, t = 4 is on the way back and gives 2.
    return length - std::abs(t - length);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
    // The tolerance scales with the larger magnitude, about 0.001 at 1000, with a floor of 8e-6
    // near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8.0f);
}

}  // namespace Math
}  // namespace tf
