#include "platform/core/PortableMath.h"

#include <cstring>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/core/BitCast.h"

namespace tf::PortableMath {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPiOver2 = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;
// pi/2 in three parts, the first two with 33 significant bits, so that k times them is exact
// for k below 2^20.
constexpr double kPiOver2A = 1.57079632673412561417e+00;
constexpr double kPiOver2B = 6.07710050630396597660e-11;
constexpr double kPiOver2C = 2.02226624879595063154e-21;
// ln 2 in two parts, the first with 32 significant bits.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kLn10 = 2.302585092994046;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsNaN(float x) { return x != x; }
bool IsInf(float x) { return x == kInf || x == -kInf; }
double Abs(double x) { return std::fabs(x); }

// The integer nearest to x (ties away from the magic constant's rounding: to even), for
// |x| < 2^51; larger doubles are integers already.
double Nearest(double x) {
    constexpr double kMagic = 6755399441055744.0;  // 1.5 * 2^52
    if (Abs(x) >= 2251799813685248.0) return x;
    return (x + kMagic) - kMagic;
}

// 2^k for -1022 <= k <= 1023.
double Pow2(int k) { return BitCast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

// p[0] + z p[1] + z^2 p[2] + ..., by Horner's rule.
template <size_t N>
double Horner(const double (&p)[N], double z) {
    double sum = p[N - 1];
    for (size_t i = N - 1; i-- > 0;) sum = p[i] + z * sum;
    return sum;
}

// Taylor polynomials on |r| <= pi/4 (the error terms are below 2e-14 and 4e-13).
constexpr double kSin[] = {-1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800.0};
constexpr double kCos[] = {-1.0 / 2, 1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600.0};
double SinKernel(double r) {
    if (r == 0) return r;  // keeps the sign of a zero
    const double r2 = r * r;
    return r + r * r2 * Horner(kSin, r2);
}
double CosKernel(double r) { return 1.0 + r * r * Horner(kCos, r * r); }

// x = q * pi/2 + r with |r| <= pi/4 (a little more beyond 2^20, where x is first taken modulo
// 2 pi as a double: the same everywhere, no longer accurate).
double Reduce(float xf, int& quadrant) {
    double x = xf;
    if (Abs(x) > 1048576.0) x = std::fmod(x, 2 * kPi);  // fmod is exact in every library
    const double k = Nearest(x * kTwoOverPi);
    quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
    return ((x - k * kPiOver2A) - k * kPiOver2B) - k * kPiOver2C;
}

void SinCosDouble(float x, double& s, double& c) {
    int q = 0;
    const double r = Reduce(x, q);
    const double sr = SinKernel(r), cr = CosKernel(r);
    switch (q) {
        case 0: s = sr, c = cr; break;
        case 1: s = cr, c = -sr; break;
        case 2: s = -sr, c = -cr; break;
        default: s = -cr, c = sr; break;
    }
}

// e^(r + k ln 2) = e^r * 2^k for |r| <= ln2/2 (Taylor to r^11: error below 1e-14), -1022 <= k <= 1023.
constexpr double kExp[] = {1.0,       1.0,        1.0 / 2,      1.0 / 6,       1.0 / 24,      1.0 / 120,
                           1.0 / 720, 1.0 / 5040, 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800, 1.0 / 39916800};
double ExpReduced(double r, int k) { return Horner(kExp, r) * Pow2(k); }

// e^x for |x| <= 200 (enough for any float result).
double ExpDouble(double x) {
    if (x > 200) x = 200;
    if (x < -200) x = -200;
    const double k = Nearest(x * kInvLn2);
    return ExpReduced((x - k * kLn2Hi) - k * kLn2Lo, static_cast<int>(k));
}

// ln x = e ln 2 + ln m, for a positive finite normal double; `e` gets the exponent, `lnm` ln m.
void LogParts(double x, int& e, double& lnm) {
    const std::uint64_t bits = BitCast<std::uint64_t>(x);
    e = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    double m = BitCast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);  // [1, 2)
    if (m > 1.4142135623730951) {
        m *= 0.5;  // exact
        ++e;
    }
    // ln m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.172: the series to s^15 (error below 1e-12).
    static constexpr double kOdd[] = {1.0, 1.0 / 3, 1.0 / 5, 1.0 / 7, 1.0 / 9, 1.0 / 11, 1.0 / 13, 1.0 / 15};
    const double s = (m - 1.0) / (m + 1.0);
    lnm = 2.0 * s * Horner(kOdd, s * s);
}

double LogDouble(double x) {
    int e = 0;
    double lnm = 0;
    LogParts(x, e, lnm);
    return (e * kLn2Hi + (e * kLn2Lo + lnm));
}

// atan of a finite double: |x| > 1 as pi/2 - atan(1/x), then two halvings of the angle
// (atan a = 2 atan(a / (1 + sqrt(1 + a^2)))) to |a| <= tan(pi/16), then the series to a^15
// (error below 2e-12).
double AtanDouble(double x) {
    const bool negative = std::signbit(x);
    double a = Abs(x);
    const bool inverted = a > 1;
    if (inverted) a = 1.0 / a;
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    a = a / (1.0 + std::sqrt(1.0 + a * a));
    static constexpr double kAlternating[] = {1.0, -1.0 / 3, 1.0 / 5, -1.0 / 7, 1.0 / 9, -1.0 / 11, 1.0 / 13, -1.0 / 15};
    double angle = 4.0 * a * Horner(kAlternating, a * a);
    if (inverted) angle = kPiOver2 - angle;
    return negative ? -angle : angle;
}

bool IsInteger(float y) {
    const float a = y < 0 ? -y : y;
    if (a >= 8388608.0f) return true;  // 2^23: every float from here is an integer
    return static_cast<float>(static_cast<std::int32_t>(y)) == y;
}
bool IsOddInteger(float y) {
    const float a = y < 0 ? -y : y;
    if (a >= 16777216.0f || !IsInteger(y)) return false;  // from 2^24 every float is even
    return (static_cast<std::int32_t>(y) & 1) != 0;
}

}  // namespace

float Sin(float x) {
    if (IsNaN(x) || IsInf(x)) return kNaN;
    double s, c;
    SinCosDouble(x, s, c);
    return static_cast<float>(s);
}

float Cos(float x) {
    if (IsNaN(x) || IsInf(x)) return kNaN;
    double s, c;
    SinCosDouble(x, s, c);
    return static_cast<float>(c);
}

void SinCos(float x, float* sin, float* cos) {
    if (IsNaN(x) || IsInf(x)) {
        *sin = *cos = kNaN;
        return;
    }
    double s, c;
    SinCosDouble(x, s, c);
    *sin = static_cast<float>(s);
    *cos = static_cast<float>(c);
}

float Tan(float x) {
    if (IsNaN(x) || IsInf(x)) return kNaN;
    double s, c;
    SinCosDouble(x, s, c);
    return static_cast<float>(s / c);
}

float Asin(float x) {
    if (IsNaN(x) || x > 1 || x < -1) return kNaN;
    if (x == 1 || x == -1) return static_cast<float>(x * kPiOver2);
    const double d = x;
    return static_cast<float>(AtanDouble(d / std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    if (IsNaN(x) || x > 1 || x < -1) return kNaN;
    if (x == -1) return static_cast<float>(kPi);
    const double d = x;
    return static_cast<float>(2.0 * AtanDouble(std::sqrt((1.0 - d) / (1.0 + d))));
}

float Atan(float x) {
    if (IsNaN(x)) return kNaN;
    if (IsInf(x)) return static_cast<float>(x > 0 ? kPiOver2 : -kPiOver2);
    return static_cast<float>(AtanDouble(x));
}

float Atan2(float y, float x) {
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const bool yNegative = std::signbit(y), xNegative = std::signbit(x);
    const double sign = yNegative ? -1.0 : 1.0;
    if (y == 0) return xNegative ? static_cast<float>(sign * kPi) : y;
    if (IsInf(y)) {
        if (IsInf(x)) return static_cast<float>(sign * (xNegative ? 3 * kPi / 4 : kPi / 4));
        return static_cast<float>(sign * kPiOver2);
    }
    if (x == 0) return static_cast<float>(sign * kPiOver2);
    if (IsInf(x)) return xNegative ? static_cast<float>(sign * kPi) : (yNegative ? -0.0f : 0.0f);
    const double a = AtanDouble(static_cast<double>(y) / static_cast<double>(x));
    if (!xNegative) return static_cast<float>(a);
    return static_cast<float>(yNegative ? a - kPi : a + kPi);
}

float Exp(float x) {
    if (IsNaN(x)) return kNaN;
    if (x > 100) return kInf;
    if (x < -110) return 0.0f;
    return static_cast<float>(ExpDouble(x));
}

float Exp2(float x) {
    if (IsNaN(x)) return kNaN;
    if (x > 200) return kInf;
    if (x < -200) return 0.0f;
    const double k = Nearest(x);
    return static_cast<float>(ExpReduced((x - k) * kLn2, static_cast<int>(k)));
}

float Log(float x) {
    if (IsNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (x == kInf) return kInf;
    return static_cast<float>(LogDouble(x));
}

float Log2(float x) {
    if (IsNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (x == kInf) return kInf;
    int e = 0;
    double lnm = 0;
    LogParts(x, e, lnm);
    return static_cast<float>(e + lnm * kInvLn2);
}

float Log10(float x) {
    if (IsNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (x == kInf) return kInf;
    return static_cast<float>(LogDouble(x) / kLn10);
}

float Pow(float x, float y) {
    if (y == 0 || x == 1) return 1.0f;
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const float ax = x < 0 ? -x : x;
    if (IsInf(y)) {
        if (ax == 1) return 1.0f;
        return (ax < 1) == (y > 0) ? 0.0f : kInf;
    }
    const bool odd = IsOddInteger(y);
    if (x == 0 || IsInf(x)) {
        // 0^y and inf^y: a zero or an infinity, negative for a negative base and an odd power.
        const bool large = (x == 0) == (y < 0);
        const float magnitude = large ? kInf : 0.0f;
        return std::signbit(x) && odd ? -magnitude : magnitude;
    }
    if (x < 0 && !IsInteger(y)) return kNaN;
    const double r = ExpDouble(static_cast<double>(y) * LogDouble(ax));
    return static_cast<float>(x < 0 && odd ? -r : r);
}

float Cbrt(float x) {
    if (IsNaN(x) || IsInf(x) || x == 0) return x;
    const double a = Abs(x);
    double r = ExpDouble(LogDouble(a) / 3.0);
    r = r - (r * r * r - a) / (3.0 * r * r);
    return static_cast<float>(x < 0 ? -r : r);
}

float Hypot(float x, float y) {
    if (IsInf(x) || IsInf(y)) return kInf;
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace tf::PortableMath
