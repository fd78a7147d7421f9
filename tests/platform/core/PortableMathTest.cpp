// The simulation's maths: the same bits on every host, within the stated bound, and the C
// library's names resolve to it in the executable and for the shared libraries it loads.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/PortableMath.h"

namespace pm = tf::PortableMath;

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Distance from the exact value in units of the last place of the float nearest to it.
double Ulps(float got, long double exact) {
    const float nearest = static_cast<float>(exact);
    const float ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Results pinned to the bit: what every host must give. Several are where the desktop's C
// library gives a neighbouring float.
TEST(PortableMath, KnownValuesToTheBit) {
    struct Case {
        const char* what;
        float result;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"sin 1", pm::Sin(1.0f), 0x3f576aa4},
        {"cos 1", pm::Cos(1.0f), 0x3f0a5140},
        {"sin 0x1.2147a2p+0", pm::Sin(0x1.2147a2p+0f), 0x3f67878a},
        {"sin 0x1.799986p+1", pm::Sin(0x1.799986p+1f), 0x3e42fec1},
        {"sin 1e6", pm::Sin(1e6f), 0xbeb33259},
        {"atan2 (0x1.70a3dap-3, 1.7)", pm::Atan2(0x1.70a3dap-3f, 1.7f), 0x3dd80ac9},
        {"atan2 (1, -1)", pm::Atan2(1.0f, -1.0f), 0x4016cbe4},
        {"acos 0x1.000004p-2", pm::Acos(0x1.000004p-2f), 0x3fa8b807},
        {"pow (0x1.3ae13ep+1, 2.7)", pm::Pow(0x1.3ae13ep+1f, 2.7f), 0x4135d232},
        {"pow (2, 0.5)", pm::Pow(2.0f, 0.5f), 0x3fb504f3},
        {"exp 1", pm::Exp(1.0f), 0x402df854},
        {"log 10", pm::Log(10.0f), 0x40135d8e},
        // Signed zeros, exact results and the edges of the domains.
        {"sin -0", pm::Sin(-0.0f), 0x80000000},
        {"asin -0", pm::Asin(-0.0f), 0x80000000},
        {"atan2 (-0, -1)", pm::Atan2(-0.0f, -1.0f), 0xc0490fdb},
        {"atan2 (-0, 1)", pm::Atan2(-0.0f, 1.0f), 0x80000000},
        {"atan2 (1, 0)", pm::Atan2(1.0f, 0.0f), 0x3fc90fdb},
        {"asin 1", pm::Asin(1.0f), 0x3fc90fdb},
        {"acos -1", pm::Acos(-1.0f), 0x40490fdb},
        {"pow (-2, 3)", pm::Pow(-2.0f, 3.0f), Bits(-8.0f)},
        {"pow (-0, -1)", pm::Pow(-0.0f, -1.0f), Bits(-kInf)},
        {"pow (0.5, inf)", pm::Pow(0.5f, kInf), 0},
        {"log2 8", pm::Log2(8.0f), Bits(3.0f)},
        {"exp2 10", pm::Exp2(10.0f), Bits(1024.0f)},
        {"exp 100", pm::Exp(100.0f), Bits(kInf)},
        {"cbrt -27", pm::Cbrt(-27.0f), Bits(-3.0f)},
        {"hypot (3, 4)", pm::Hypot(3.0f, 4.0f), Bits(5.0f)},
    };
    for (const Case& c : cases) EXPECT_EQ(Bits(c.result), c.bits) << c.what << " gave " << c.result;
    for (float nan : {pm::Sin(kInf), pm::Acos(1.5f), pm::Log(-1.0f), pm::Pow(-8.0f, 1.0f / 3.0f), pm::Atan2(std::nanf(""), 1.0f)})
        EXPECT_TRUE(std::isnan(nan));
}

// Within 1 ulp of the exact value (measured: 0.5, almost always the correctly rounded float)
// over each function's useful range, against the long double functions.
TEST(PortableMath, WithinOneUlp) {
    struct Unary {
        const char* name;
        float (*f)(float);
        long double (*exact)(long double);
        float lo, hi;
    };
    const Unary unary[] = {
        {"sin", pm::Sin, sinl, -1e5f, 1e5f},     {"cos", pm::Cos, cosl, -1e5f, 1e5f},      {"tan", pm::Tan, tanl, -10, 10},
        {"asin", pm::Asin, asinl, -1, 1},         {"acos", pm::Acos, acosl, -1, 1},         {"atan", pm::Atan, atanl, -1e4f, 1e4f},
        {"exp", pm::Exp, expl, -87, 88},          {"exp2", pm::Exp2, exp2l, -126, 127},     {"log", pm::Log, logl, 1e-30f, 1e30f},
        {"log2", pm::Log2, log2l, 1e-30f, 1e30f}, {"log10", pm::Log10, log10l, 1e-3f, 1e9f}, {"cbrt", pm::Cbrt, cbrtl, -1e6f, 1e6f},
    };
    constexpr int kSteps = 40000;
    for (const Unary& u : unary) {
        double worst = 0;
        for (int i = 0; i <= kSteps; ++i) {
            // Both evenly spaced values and small ones, where the relative error shows.
            const float t = static_cast<float>(i) / kSteps;
            for (float x : {u.lo + (u.hi - u.lo) * t, (u.lo + (u.hi - u.lo) * t) * 1e-4f}) {
                if (x < u.lo || x > u.hi) continue;
                worst = std::max(worst, Ulps(u.f(x), u.exact(x)));
            }
        }
        EXPECT_LE(worst, 1.0) << u.name;
    }
    double worstAtan2 = 0, worstPow = 0;
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 300; ++j) {
            const float y = -50 + i / 3.0f, x = -50.5f + j / 3.0f;
            worstAtan2 = std::max(worstAtan2, Ulps(pm::Atan2(y, x), atan2l(y, x)));
            const float base = 0.01f + i / 30.0f, power = -10 + j / 15.0f;
            worstPow = std::max(worstPow, Ulps(pm::Pow(base, power), powl(base, power)));
        }
    EXPECT_LE(worstAtan2, 1.0);
    EXPECT_LE(worstPow, 1.0);
}

// The executable's own calls and the global lookup that the shared libraries (the physics
// library's) bind through both reach these functions: at these arguments the C library's own
// results differ in the last bit.
TEST(PortableMath, TheLibraryNamesResolveHere) {
    volatile float x = 0x1.2147a2p+0f, y = 0x1.70a3dap-3f;
    EXPECT_EQ(Bits(std::sin(static_cast<float>(x))), Bits(pm::Sin(x)));
    EXPECT_EQ(Bits(std::atan2(static_cast<float>(y), 1.7f)), Bits(pm::Atan2(y, 1.7f)));
    auto* globalSin = reinterpret_cast<float (*)(float)>(dlsym(RTLD_DEFAULT, "sinf"));
    auto* globalSinCos = reinterpret_cast<void (*)(float, float*, float*)>(dlsym(RTLD_DEFAULT, "sincosf"));
    ASSERT_NE(globalSin, nullptr);
    ASSERT_NE(globalSinCos, nullptr);
    EXPECT_EQ(Bits(globalSin(x)), Bits(pm::Sin(x)));
    float s = 0, c = 0;
    globalSinCos(x, &s, &c);
    EXPECT_EQ(Bits(s), Bits(pm::Sin(x)));
    EXPECT_EQ(Bits(c), Bits(pm::Cos(x)));
}
