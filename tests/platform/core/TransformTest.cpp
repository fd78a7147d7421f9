// Math conventions and the transform hierarchy.

#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::Quat;
using tf::Vec3;
namespace M = tf::Math;

// Compares axis by axis, so the tolerance bounds each component and not the distance between the
// points.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerIsAppliedZThenXThenY) {
    // Yaw 90 turns forward (+z) to right (+x); pitch 90 turns forward to down (-y).
    ExpectNear(M::Euler(0, 90, 0) * M::Forward, Vec3(1, 0, 0));
    ExpectNear(M::Euler(90, 0, 0) * M::Forward, Vec3(0, -1, 0));
    ExpectNear(M::Euler(0, 0, 90) * M::Right, Vec3(0, 1, 0));
    const Quat q = M::Euler(30, 40, 50);
    // In a product the rightmost rotation acts first: roll 50 about forward, then pitch 30 about
    // right, then yaw 40 about up. The check uses the angle between the two rotations, since a
    // quaternion and its negation stand for the same rotation.
    const Quat yxz = M::AngleAxis(40, M::Up) * M::AngleAxis(30, M::Right) * M::AngleAxis(50, M::Forward);
    EXPECT_NEAR(M::Angle(q, yxz), 0.0f, 1e-3f);
}

// Negative and overfull angles come back wrapped: -10 as 350, 370 as 10. The pitch of 89 stays
// just short of 90, where yaw and roll turn about the same axis and can't be told apart.
TEST(Math, EulerAnglesReadBackInZeroTo360) {
    const struct {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},      {{45, 180, 0}, {45, 180, 0}}, {{89, 10, 0}, {89, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(M::EulerAngles(M::Euler(c.in)), c.out, 2e-3f);
    }
    // Any rotation survives a round trip through its angles.
    tf::Random::Seed(7);
    // The rotations are compared here and not the angles, because different angles can give one
    // rotation: (120, 0, 0) turns an object just as (60, 180, 180) does.
    for (int i = 0; i < 200; ++i) {
        const Quat q = M::Euler(tf::Random::Range(-180.0f, 180.0f), tf::Random::Range(-180.0f, 180.0f),
                                tf::Random::Range(-180.0f, 180.0f));
        const Vec3 e = M::EulerAngles(q);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(e[k], 0.0f);
            // The upper bound is exclusive, so an angle just below zero must not come out as
            // exactly 360.
            EXPECT_LT(e[k], 360.0f);
        }
        EXPECT_LT(M::Angle(q, M::Euler(e)), 0.05f);
    }
}

TEST(Math, LookRotationAnglesAndInterpolation) {
    ExpectNear(M::LookRotation(Vec3(1, 0, 0)) * M::Forward, Vec3(1, 0, 0));
    // The second argument is the up direction: looking along +z with +x as up turns the object's
    // own up axis to +x.
    ExpectNear(M::LookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0)) * M::Up, Vec3(1, 0, 0));
    ExpectNear(M::LookRotation(Vec3(0, 5, 0)) * M::Forward, Vec3(0, 1, 0));  // parallel to up still looks there
    // A zero direction gives no way to look, and the result is the identity. Quat takes w first.
    EXPECT_EQ(M::LookRotation(Vec3(0)), Quat(1, 0, 0, 0));
    EXPECT_NEAR(M::Angle(Vec3(1, 0, 0), Vec3(0, 0, 3)), 90.0f, 1e-4f);
    EXPECT_NEAR(M::Angle(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-3f);
    // An angle to the zero vector is undefined, and the function returns exactly 0 for it.
    EXPECT_EQ(M::Angle(Vec3(0), Vec3(1, 0, 0)), 0.0f);
    EXPECT_NEAR(M::Angle(M::Slerp(Quat(1, 0, 0, 0), M::Euler(0, 90, 0), 0.5f), M::Euler(0, 45, 0)), 0.0f, 1e-2f);
    // The factor is clamped, so 2 gives the same result as 1; Lerp below likewise stops at 10 for
    // a factor of 1.5.
    EXPECT_EQ(M::Slerp(Quat(1, 0, 0, 0), M::Euler(0, 90, 0), 2.0f), M::Slerp(Quat(1, 0, 0, 0), M::Euler(0, 90, 0), 1.0f));
    // Vectors are interpolated in direction and length separately. Halfway between x with length 1
    // and z with length 2 lies the 45 degree direction with length 1.5.
    ExpectNear(M::Slerp(Vec3(1, 0, 0), Vec3(0, 0, 2), 0.5f), Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
    EXPECT_EQ(M::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_EQ(M::Clamp(5, 0, 3), 3);
    // The difference is taken the short way round through 0: +20, not -340.
    EXPECT_NEAR(M::DeltaAngle(350, 10), 20.0f, 1e-4f);
}

TEST(Math, RandomRanges) {
    tf::Random::Seed(1);
    bool sawMax = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = tf::Random::Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3) << "the integer maximum is excluded";
        const float f = tf::Random::Range(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // Range(1, 3) can give 1 or 2, so this looks for the highest value that may occur. The loop
    // ends at the first hit, and the bound only keeps a failing run from going on forever.
    for (int i = 0; i < 200000 && !sawMax; ++i) sawMax = tf::Random::Range(1, 3) == 2;
    EXPECT_TRUE(sawMax);
    // An empty integer range returns its lower bound.
    EXPECT_EQ(tf::Random::Range(5, 5), 5);
    tf::Random::Seed(42);
    const float a = tf::Random::Value();
    tf::Random::Seed(42);
    EXPECT_EQ(tf::Random::Value(), a);
}

class Transforms : public RuntimeFixture {};

// The child's local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by yaw 90 to (2, 0, 0), then
// moved by the parent's position to (12, 0, 0).
TEST_F(Transforms, WorldPlacementFollowsTheHierarchy) {
    auto& parent = tf::CreateObject("parent");
    auto& child = tf::CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetPosition(Vec3(10, 0, 0));
    parent.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    parent.GetTransform().SetLocalScale(Vec3(2));
    child.GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    ExpectNear(child.GetTransform().Position(), Vec3(12, 0, 0));
    ExpectNear(child.GetTransform().Forward(), Vec3(1, 0, 0));
    ExpectNear(child.GetTransform().EulerAngles(), Vec3(0, 90, 0));
    ExpectNear(parent.GetTransform().InverseTransformPoint(Vec3(12, 0, 0)), Vec3(0, 0, 1));
    ExpectNear(parent.GetTransform().TransformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    // A vector takes the parent's scale and so has length 2, while the direction above is only
    // turned. Neither takes the parent's position.
    ExpectNear(parent.GetTransform().TransformVector(Vec3(0, 0, 1)), Vec3(2, 0, 0));
    ExpectNear(parent.GetTransform().InverseTransformDirection(Vec3(1, 0, 0)), Vec3(0, 0, 1));
    child.GetTransform().SetPosition(Vec3(10, 5, 0));
    // The world offset from the parent is (0, 5, 0). Yaw leaves y alone, and dividing by the scale
    // of 2 gives 2.5.
    ExpectNear(child.GetTransform().LocalPosition(), Vec3(0, 2.5f, 0));
    EXPECT_EQ(child.Path(), "parent/child");
    EXPECT_EQ(parent.GetTransform().Find("child"), &child.GetTransform());
}

TEST_F(Transforms, ReparentingKeepsWorldOrLocalPlacement) {
    auto& a = tf::CreateObject("a");
    auto& b = tf::CreateObject("b");
    a.GetTransform().SetPosition(Vec3(5, 0, 0));
    a.GetTransform().SetEulerAngles(Vec3(0, 45, 0));
    b.GetTransform().SetPosition(Vec3(1, 2, 3));
    // With true the world position is kept and the local one recomputed; with false, as below, the
    // local values stay and the object moves with its new parent.
    b.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectNear(b.GetTransform().Position(), Vec3(1, 2, 3));
    b.GetTransform().SetParent(nullptr, false);
    const Vec3 local = b.GetTransform().LocalPosition();
    b.GetTransform().SetParent(&a.GetTransform(), false);
    ExpectNear(b.GetTransform().LocalPosition(), local);
    ExpectNear(b.GetTransform().Position(), a.GetTransform().TransformPoint(local));
    tf::LogCapture log;
    // At this point b is a child of a, so the call would close a loop. It leaves a at the root and
    // logs one warning.
    a.GetTransform().SetParent(&b.GetTransform());
    EXPECT_EQ(a.GetTransform().Parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "own child"), 1);
}

TEST_F(Transforms, VersionChangesWhenAnAncestorMoves) {
    auto& a = tf::CreateObject("a");
    auto& b = tf::CreateObject("b", &a.GetTransform());
    // Only the ancestor is moved afterwards, so b's own version must rise without any call on b.
    const auto before = b.GetTransform().Version();
    a.GetTransform().Translate(Vec3(1, 0, 0));
    EXPECT_GT(b.GetTransform().Version(), before);
}

}  // namespace
}  // namespace tftest
