// The physics world without scene objects: character moves, casts, trigger entries, layers, bodies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace tftest {
namespace {

using tf::BodyKind;
using tf::ColliderDesc;
using tf::ColliderId;
using tf::ColliderShape;
using tf::Quat;
using tf::Vec3;

// A negative angle lifts the +z end: AboutX(-20) turns (0, 0, 1) into about (0, 0.34, 0.94), which
// is how the ramps below rise away from the character.
Quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0)); }
Quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// Builds colliders and characters in one world and returns their handles; a handle tests false if
// the world refused the description. Tests move things directly and call StepEntries() to advance
// time and collect trigger entries. GoogleTest makes a new fixture, and so a new world, for each
// test.
class PhysicsWorldTest : public ::testing::Test {
public:
    // Boxes are static unless told otherwise, spheres below kinematic. half is measured from the
    // centre: {5, 5, 0.5f} at z = 3 spans z from 2.5 to 3.5, the wall in many of the move cases.
    ColliderId Box(Vec3 position, Vec3 half, Quat rotation = Quat(1, 0, 0, 0), BodyKind kind = BodyKind::Static,
                   bool trigger = false, int layer = 0) {
        ColliderDesc d;
        d.halfExtents = half;
        d.position = position;
        d.rotation = rotation;
        d.kind = kind;
        d.isTrigger = trigger;
        d.layer = layer;
        return world.CreateCollider(d);
    }
    ColliderId Sphere(Vec3 position, float radius, BodyKind kind = BodyKind::Kinematic, bool trigger = false, int layer = 0) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere;
        d.radius = radius;
        d.position = position;
        d.kind = kind;
        d.isTrigger = trigger;
        d.layer = layer;
        return world.CreateCollider(d);
    }
    /// A flat grid of triangles at height y, `size` metres wide, centred on the origin.
    ColliderId Terrain(float y, float size, int cells) {
        ColliderDesc d;
        d.shape = ColliderShape::Mesh;
        const float step = size / float(cells);
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) d.vertices.push_back({-size / 2 + float(x) * step, y, -size / 2 + float(z) * step});
        // Vertices were added row by row, so each step in z skips cells + 1 of them: with 20
        // cells, at(1, 2) is 2 * 21 + 1 = 43. The triangles built from it are wound so that their
        // normals point up.
        const auto at = [&](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                d.indices.insert(d.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        return world.CreateCollider(d);
    }
    ColliderId Character(Vec3 position, float radius = 0.5f, float height = 2.0f, float skin = 0.05f) {
        tf::CharacterDesc d;
        d.radius = radius;
        d.height = height;
        d.skinWidth = skin;
        d.position = position;
        return world.CreateCharacter(d);
    }
    /// Whether the character's capsule (shrunk by `tolerance`) overlaps any solid collider: spheres
    /// along its axis cover the capsule.
    bool Inside(ColliderId c, float radius, float height, float tolerance = 1e-3f) {
        const Vec3 center = world.CharacterPosition(c);
        // Half the length of the capsule's straight part. With height 2 and radius 0.5 it is 0.5,
        // so the nine spheres sit 0.125 apart from -0.5 to 0.5. A height below twice the radius
        // would make it negative.
        const float half = height / 2 - radius;
        for (int i = 0; i <= 8; ++i) {
            std::vector<ColliderId> found;
            const Vec3 p = center + Vec3(0, -half + 2 * half * float(i) / 8, 0);
            // The smaller radius lets a capsule that merely touches a surface pass. The
            // character's own handle is skipped below, as the samples lie within its own capsule.
            world.OverlapSphere(p, radius - tolerance, found);
            for (ColliderId id : found)
                if (id != c) return true;
        }
        return false;
    }
    std::vector<std::pair<ColliderId, ColliderId>> StepEntries() {
        // Entries are read straight after the step that produced them and copied as (trigger,
        // other) pairs, so the caller can step again while holding them.
        world.Step(0.02f);
        std::vector<std::pair<ColliderId, ColliderId>> out;
        for (const auto& e : world.TriggerEntries()) out.emplace_back(e.trigger, e.other);
        return out;
    }

    tf::PhysicsWorld world;
};

// Character moves ---------------------------------------------------------------------------------

struct MoveCase {
    const char* name;
    std::function<void(PhysicsWorldTest&)> scene;
    Vec3 start;
    std::vector<Vec3> moves;
    unsigned expectFlags;  // bits that must be set by the last move
    std::function<void(const Vec3& end)> check;
};

// Runs every case through the loop at the end: empty world, scene, character, moves. The capsule
// must be clear of geometry after each move, while expectFlags and check judge the state after the
// last one.
TEST_F(PhysicsWorldTest, CharacterMovesNeverEndInsideGeometry) {
    const float r = 0.5f, h = 2.0f, skin = 0.05f;
    const std::vector<MoveCase> cases = {
        {"head-on into a wall stops before it",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {5, 5, 0.5f}); }, {0, 0, 0}, {{0, 0, 5}}, tf::CollisionSides,
         [&](const Vec3& e) {
             EXPECT_LE(e.z + r, 2.5f);
             // The wall's face is at 2.5, and the gap left in front of it is at most the skin of
             // 0.05 plus 0.02 slack, so stopping far too early fails as well.
             EXPECT_GT(e.z + r, 2.5f - skin - 0.02f);
         }},
        {"diagonal into a wall slides along it",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {50, 5, 0.5f}); }, {0, 0, 0}, {{3, 0, 3}}, tf::CollisionSides,
         [&](const Vec3& e) {
             EXPECT_LE(e.z + r, 2.5f);
             EXPECT_GT(e.x, 0.9f);  // part of the move survives as a slide
         }},
        {"many small steps into a wall",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {5, 5, 0.5f}); }, {0, 0, 0}, std::vector<Vec3>(100, Vec3(0.013f, 0, 0.05f)),
         tf::CollisionSides, [&](const Vec3& e) { EXPECT_LE(e.z + r, 2.5f); }},
        {"down onto a floor reports below",
         [](PhysicsWorldTest& t) { t.Box({0, -1, 0}, {10, 1, 10}); }, {0, 2, 0}, {{0, -5, 0}}, tf::CollisionBelow,
         [&](const Vec3& e) {
             // The floor's top is y = 0 and e.y - h / 2 the capsule's lowest point: it may hover
             // by the skin plus 0.01, 0.06 in all, and sink by no more than 0.001.
             EXPECT_GE(e.y - h / 2, -1e-3f);
             EXPECT_LT(e.y - h / 2, skin + 0.01f);
         }},
        {"up into a ceiling reports above",
         [](PhysicsWorldTest& t) { t.Box({0, 4, 0}, {10, 1, 10}); }, {0, 0, 0}, {{0, 5, 0}}, tf::CollisionAbove,
         [&](const Vec3& e) { EXPECT_LE(e.y + h / 2, 3.0f); }},
        {"along a floor it is touching keeps the whole move",
         [](PhysicsWorldTest& t) { t.Box({0, -1, 0}, {50, 1, 50}); }, {0, 1.03f, 0}, {{0, -0.1f, 0}, {4, 0, 0}}, 0,
         [&](const Vec3& e) { EXPECT_NEAR(e.x, 4.0f, 1e-3f); }},
        {"into a gentle ramp climbs it",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 6}, {10, 0.5f, 5}, AboutX(-20)); }, {0, 0, -2}, {{0, 0, 6}},
         tf::CollisionBelow, [&](const Vec3& e) {
             EXPECT_GT(e.y, 0.3f);
             EXPECT_GT(e.z, 2.0f);
         }},
        {"into an overhang slides under it and reports sides",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 4}, {10, 10, 0.5f}, AboutX(-30)); }, {0, 0, -1}, {{0, 0, 5}},
         tf::CollisionSides, [](const Vec3&) {}},
        {"up a steep ramp reports sides",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 6}, {10, 0.5f, 5}, AboutX(-60)); }, {0, 0, -2}, {{0, 0, 8}},
         tf::CollisionSides, [](const Vec3&) {}},
        {"into a concave corner stops in it",
         [](PhysicsWorldTest& t) {
             // The two walls' faces meet at x = z = 2.5. The later moves push mainly into one wall
             // and less into the other, where a slide along the first plane could lead through the
             // second.
             t.Box({0, 0, 3}, {5, 5, 0.5f});
             t.Box({3, 0, 0}, {0.5f, 5, 5});
         },
         {0, 0, 0}, {{5, 0, 5}, {1, 0, 3}, {3, 0, 1}}, tf::CollisionSides, [&](const Vec3& e) {
             EXPECT_LE(e.z + r, 2.5f);
             EXPECT_LE(e.x + r, 2.5f);
         }},
        {"into a convex corner at an angle goes round it",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 0}, {1, 5, 1}, AboutY(45)); }, {-3, 0, -0.2f}, {{6, 0, 0}}, tf::CollisionSides,
         [](const Vec3& e) { EXPECT_LT(e.z, -0.2f); }},
        {"a long move never tunnels through a thin wall",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {5, 5, 0.05f}); }, {0, 0, 0}, {{0, 0, 50}}, tf::CollisionSides,
         [&](const Vec3& e) { EXPECT_LE(e.z + r, 2.95f); }},
        {"starting inside a wall it is pushed out",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 1}, {5, 5, 0.5f}); }, {0, 0, 0}, {{0, 0, 0}}, tf::CollisionSides,
         [&](const Vec3& e) { EXPECT_LE(e.z + r, 0.5f + 1e-3f); }},
        {"starting inside two walls it is pushed out of both",
         [](PhysicsWorldTest& t) {
             // Faces at z = 0.5 and x = 0.5, character at (0.1, 0, 0.2) with radius 0.5: it begins
             // 0.2 deep in one wall and 0.1 in the other. check is empty because Inside() after
             // the move is the test.
             t.Box({0, 0, 1}, {5, 5, 0.5f});
             t.Box({1, 0, 0}, {0.5f, 5, 5});
         },
         {0.1f, 0, 0.2f}, {{0.1f, 0, 0.1f}}, tf::CollisionSides, [](const Vec3&) {}},
        {"down onto a triangle-mesh terrain",
         [](PhysicsWorldTest& t) { t.Terrain(0, 40, 20); }, {0.3f, 3, 0.7f}, {{0, -10, 0}, {5, -1, 3}}, tf::CollisionBelow,
         [&](const Vec3& e) {
             // The second move presses down by 1 while going sideways from x = 0.3, so passing x =
             // 5 means that the ground took the downward part and spared nearly all the rest.
             EXPECT_GE(e.y - h / 2, -1e-3f);
             EXPECT_GT(e.x, 5.0f);
         }},
        {"a kinematic creature blocks like a wall",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {1, 1, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Kinematic); }, {0, 0, 0},
         {{0, 0, 5}}, tf::CollisionSides, [&](const Vec3& e) { EXPECT_LE(e.z + r, 2.5f); }},
        {"a trigger does not block",
         [](PhysicsWorldTest& t) { t.Box({0, 0, 3}, {5, 5, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Static, true); }, {0, 0, 0},
         {{0, 0, 5}}, 0, [](const Vec3& e) { EXPECT_NEAR(e.z, 5.0f, 1e-4f); }},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        tf::PhysicsWorld fresh;
        // The previous case's world moves into fresh and is destroyed at the end of this round,
        // taking its colliders along. Handles are not carried over: scene and Character() make new
        // ones.
        std::swap(world, fresh);  // each case in an empty world
        c.scene(*this);
        const ColliderId ch = Character(c.start, r, h, skin);
        ASSERT_TRUE(ch);
        unsigned flags = 0;
        for (const Vec3& m : c.moves) {
            flags = world.MoveCharacter(ch, m);
            EXPECT_FALSE(Inside(ch, r, h)) << "inside after a move; at " << world.CharacterPosition(ch).x << ", "
                                           << world.CharacterPosition(ch).y << ", " << world.CharacterPosition(ch).z;
        }
        EXPECT_EQ(flags & c.expectFlags, c.expectFlags) << "flags " << flags;
        // Other bits may accompany the expected ones, such as a floor touched on the way to a
        // wall; expecting 0 is stricter and means that no contact was reported.
        if (c.expectFlags == 0) {
            EXPECT_EQ(flags, 0u);
        }
        c.check(world.CharacterPosition(ch));
    }
}

TEST_F(PhysicsWorldTest, CharacterOnTriangleMeshesRestsOnThemAndNeverSinksIn) {
    // Meshes are swept exactly rather than through Bullet's casts: Bullet's own overlap and sphere
    // cast are the independent judges here, over hills, a tilted and moved mesh, and closed rocks.
    struct MeshCase {
        const char* name;
        std::function<float(float, float)> height;  // terrain height at x, z (mesh-local)
        Vec3 position;
        Quat rotation;
    };
    const MeshCase cases[] = {
        {"rolling hills", [](float x, float z) { return std::sin(x * 0.7f) * std::cos(z * 0.5f) * 1.5f; }, {0, 0, 0}, Quat(1, 0, 0, 0)},
        {"sharp ridges", [](float x, float z) { return std::abs(std::fmod(x + 40, 3.0f) - 1.5f) + 0.3f * z * 0.1f; }, {0, -1, 0},
         Quat(1, 0, 0, 0)},
        {"tilted and moved flat mesh", [](float, float) { return 0.0f; }, {3, -2, 1}, AboutX(15) * AboutY(30)},
    };
    const float r = 0.5f, h = 1.2f, skin = 0.08f;
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        tf::PhysicsWorld fresh;
        std::swap(world, fresh);
        ColliderDesc d;
        d.shape = ColliderShape::Mesh;
        d.position = c.position;
        d.rotation = c.rotation;
        const int cells = 40;
        const float size = 40, step = size / cells;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x) {
                // 40 cells over 40 m give vertices 1 m apart, from -20 to 20; height() is sampled
                // at them and the triangles between are flat.
                const float px = -size / 2 + float(x) * step, pz = -size / 2 + float(z) * step;
                d.vertices.push_back({px, c.height(px, pz), pz});
            }
        const auto at = [&](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x)
                d.indices.insert(d.indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        ASSERT_TRUE(world.CreateCollider(d));
        // Closed rocks (a mesh box) stand in the way too.
        ColliderDesc rock;
        rock.shape = ColliderShape::Mesh;
        // A cube with corners at plus or minus 1: bit 0 of the index picks x, bit 1 y and bit 2 z,
        // so vertex 5 is (1, -1, 1).
        rock.vertices = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
        rock.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        for (const Vec3& p : {Vec3(2, 2, 0), Vec3(-3, 1.5f, 3), Vec3(0, 2, -4)}) {
            // The offset is turned with the terrain before it is added, so that the rocks keep
            // their place on a tilted mesh. The extra 20 degrees keep their edges off the grid's
            // directions.
            rock.position = c.position + c.rotation * p;
            rock.rotation = c.rotation * AboutY(20);
            ASSERT_TRUE(world.CreateCollider(rock));
        }
        const ColliderId ch = Character(c.position + Vec3(0, 6, 0), r, h, skin);
        // Started anew for each mesh, so the move number in a failure message stands for the same
        // move on the next run.
        std::uint32_t seed = 7;
        const auto random = [&] {
            // Unsigned overflow wraps by definition. The low 8 bits are dropped, and the remaining
            // 24 fit a float exactly; dividing by 2^24 gives [0, 1), then * 2 - 1 gives [-1, 1).
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24) * 2 - 1;
        };
        int grounded = 0;
        for (int i = 0; i < 400; ++i) {
            // Mostly along the ground and pressed onto it, sometimes hard into it, now and then a long move.
            const float scale = i % 50 == 0 ? 3.0f : 0.15f;
            // The vertical part lies between -0.4 and -1 before scaling, so each move presses
            // down: by 0.06 to 0.15 usually, by 1.2 to 3 on every 50th.
            const Vec3 move = Vec3(random(), -0.4f - 0.6f * (random() + 1) / 2, random()) * scale;
            const unsigned flags = world.MoveCharacter(ch, move);
            ASSERT_FALSE(Inside(ch, r, h)) << "move " << i;
            // Flags gather the whole move's contacts: after a long slide "below" may be behind it.
            if (!(flags & tf::CollisionBelow) || scale > 1) continue;
            // Counts short moves that ended with ground below. Of 400 moves 8 are long and do not
            // count, so the final check asks for more than 200 out of 392.
            ++grounded;
            // Resting on the ground: it is right below, within the skin and the step-off measured along
            // the normal of a slope of up to 45 degrees (the steepest that counts as below).
            tf::PhysicsHit hit;
            // Centre of the capsule's lower end sphere, 0.1 below the middle here. The cast starts
            // 0.3 higher so that it does not begin in contact with the ground, and it ignores the
            // character, whose capsule is in the way.
            const Vec3 bottom = world.CharacterPosition(ch) - Vec3(0, h / 2 - r, 0);
            ASSERT_TRUE(world.SphereCast(bottom + Vec3(0, 0.3f, 0), r, {0, -1, 0}, 2, hit, tf::kAllLayers,
                                         tf::QueryTriggers::Include, ch))
                << "move " << i;
            // With skin 0.08 this is 0.09 / 0.707 + 0.02, about 0.147. The 0.3 is the head start
            // of the cast, not part of the gap.
            EXPECT_LT(hit.distance - 0.3f, (skin + 0.01f) / std::cos(glm::radians(45.0f)) + 0.02f)
                << "floating above the ground after move " << i;
        }
        EXPECT_GT(grounded, 200) << "pressed onto the ground, it should mostly rest on it";
    }
}

TEST_F(PhysicsWorldTest, CharacterStartingInsideIsPushedOut) {
    Box({0, 0, 1}, {5, 5, 0.5f});
    // The wall's face is at 0.5 and the capsule reaches 0.3 + 0.5 = 0.8, so it starts 0.3 deep.
    const ColliderId ch = Character({0, 0, 0.3f});
    ASSERT_TRUE(Inside(ch, 0.5f, 2.0f));
    // A move of zero length still resolves the overlap and reports it. At z = 0 the capsule would
    // just touch the face, so it has to end below that.
    EXPECT_EQ(world.MoveCharacter(ch, {0, 0, 0}), unsigned(tf::CollisionSides));
    EXPECT_FALSE(Inside(ch, 0.5f, 2.0f));
    EXPECT_LT(world.CharacterPosition(ch).z, 0.0f);
}

TEST_F(PhysicsWorldTest, CharacterCentreOffsetAndLayersThatDoNotMeet) {
    Box({0, 0, 3}, {5, 5, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Static, false, 3);
    tf::CharacterDesc d;
    d.center = {0, 1, 0};
    d.layer = 2;
    const ColliderId ch = world.CreateCharacter(d);
    world.MoveCharacter(ch, {0, 0, 5});
    EXPECT_LT(world.CharacterPosition(ch).z, 2.5f);
    // The capsule sits one metre above the position, so casts find it there.
    tf::PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, -5}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, ch);

    world.SetLayerCollision(2, 3, false);
    // From its stop before the wall the second move adds the full 5, which leads past the wall's
    // far side at 3.5.
    world.MoveCharacter(ch, {0, 0, 5});
    EXPECT_GT(world.CharacterPosition(ch).z, 6.0f) << "a layer the character does not meet must not block it";
}

// Casts -------------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, SphereCastReportsTheFirstHit) {
    const ColliderId near = Box({0, 0, 5}, {1, 1, 1});
    const ColliderId far = Box({0, 0, 9}, {1, 1, 1});
    tf::PhysicsHit hit;
    // The direction has length 2, yet the distance comes out in world units: the box's face at 4
    // less the radius of 0.5 is 3.5. Directions need not be unit vectors.
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 2}, 20, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(hit.isTrigger);

    // From the other side the far box comes first; off to the side both are missed.
    ASSERT_TRUE(world.SphereCast({0, 0, 20}, 0.5f, {0, 0, -1}, 30, hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_FALSE(world.SphereCast({3, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
    // Too short to arrive.
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 3.4f, hit));
    // A radius that reaches the box's edge from the side.
    EXPECT_TRUE(world.SphereCast({1.4f, 0, 0}, 0.5f, {0, 0, 1}, 20, hit));
    // Degenerate queries hit nothing.
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 0}, 20, hit));
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0, {0, 0, 1}, 20, hit));
    EXPECT_FALSE(world.SphereCast({0, 0, NAN}, 0.5f, {0, 0, 1}, 20, hit));
}

TEST_F(PhysicsWorldTest, SphereCastTriggersLayersAndIgnoredCollider) {
    const ColliderId trigger = Box({0, 0, 3}, {2, 2, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Static, true);
    const ColliderId wall = Box({0, 0, 6}, {2, 2, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Static, false, 4);
    const ColliderId self = Sphere({0, 0, 0}, 0.5f);
    tf::PhysicsHit hit;

    ASSERT_TRUE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Include, self));
    EXPECT_EQ(hit.collider, trigger);
    EXPECT_TRUE(hit.isTrigger);
    ASSERT_TRUE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit, tf::kAllLayers, tf::QueryTriggers::Ignore, self));
    EXPECT_EQ(hit.collider, wall);
    // Trigger by query option, wall by layer mask, sphere by handle: with all three filtered out
    // nothing is left to hit.
    EXPECT_FALSE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit, ~(1u << 4), tf::QueryTriggers::Ignore, self));
    // Without the ignored collider the caster's own sphere is the first hit.
    ASSERT_TRUE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, self);
    // A disabled collider is not there; a destroyed one neither.
    world.SetEnabled(self, false);
    // No Step() lies between the change and the cast: queries see disabling and destruction at
    // once.
    ASSERT_TRUE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, trigger);
    world.DestroyCollider(trigger);
    ASSERT_TRUE(world.SphereCast({0, 0, -2}, 0.2f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_FALSE(world.IsValid(trigger));
}

TEST_F(PhysicsWorldTest, SphereCastStartingInContact) {
    const ColliderId box = Box({0, 0, 5}, {1, 1, 1});
    tf::PhysicsHit hit;
    // The box's face is at 4 and the sphere reaches 4.7, so it overlaps from the start. Moving
    // further in hits at distance 0; moving out is free, so something in contact can get away.
    ASSERT_TRUE(world.SphereCast({0, 0, 4.2f}, 0.5f, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 0.0f, 1e-4f);
    EXPECT_FALSE(world.SphereCast({0, 0, 4.2f}, 0.5f, {0, 0, -1}, 10, hit)) << "leaving a collider is not a hit";
}

TEST_F(PhysicsWorldTest, RaycastSeesMovedKinematicColliderAtOnce) {
    const ColliderId c = Sphere({0, 0, 5}, 0.5f);
    tf::PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // No Step() follows SetPose(); the cast must still find the sphere at 8, at a distance of 8 -
    // 0.5 = 7.5.
    world.SetPose(c, {0, 0, 8}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    world.SetPose(c, {3, 0, 8}, Quat(1, 0, 0, 0));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
}

// Trigger entries ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, MovingColliderEntersOncePerEntry) {
    const ColliderId trigger = Sphere({0, 0, 0}, 1.0f, BodyKind::Static, true);
    const ColliderId fish = Box({0, 0, -5}, {0.5f, 0.5f, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Kinematic);
    std::vector<int> enteredAt;
    // -5 to 1 in steps of 0.1 up to step 60, then back, held at -5 from step 120. With a reach of
    // 1 + 0.5 = 1.5 the overlap lasts from step 35 to step 85, where z is -1.5 again.
    const auto path = [](int step) {  // in, turn at z = 1, back out the way it came
        const float z = step < 60 ? -5.0f + 0.1f * float(step) : 1.0f - 0.1f * float(step - 60);
        return Vec3(0, 0, z < -5 ? -5 : z);
    };
    for (int step = 0; step < 160; ++step) {
        world.SetPose(fish, path(step), Quat(1, 0, 0, 0));
        for (const auto& [t, o] : StepEntries()) {
            EXPECT_EQ(t, trigger);
            EXPECT_EQ(o, fish);
            enteredAt.push_back(step);
        }
    }
    // Touching begins at |z| < 1.5 (step 35); the fish stays in for fifty steps, then leaves.
    ASSERT_EQ(enteredAt.size(), 1u);
    // At step 35 the shapes just touch, so rounding may move the entry by a step.
    EXPECT_NEAR(enteredAt[0], 35, 1);

    // Out and back in again: a second entry.
    world.SetPose(fish, {0, 0, 10}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(StepEntries().empty());
    world.SetPose(fish, {0, 0, 0.5f}, Quat(1, 0, 0, 0));
    // The stay outside ended the old overlap, so this is a new entry; the next step, with the fish
    // still inside, adds none.
    EXPECT_EQ(StepEntries().size(), 1u);
    EXPECT_TRUE(StepEntries().empty());
}

TEST_F(PhysicsWorldTest, TriggerEnabledWhileOverlappingReportsAtNextStep) {
    const ColliderId creature = Box({0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), BodyKind::Kinematic);
    const ColliderId mouth = Sphere({0, 0, 0.5f}, 0.3f, BodyKind::Kinematic, true);
    // Colliders that overlap from creation count as entering on the first step.
    EXPECT_EQ(StepEntries().size(), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(StepEntries().empty());

    world.SetEnabled(mouth, false);
    EXPECT_TRUE(StepEntries().empty());
    world.SetEnabled(mouth, true);  // an attack switches the mouth on inside the creature
    // The overlap ended when the mouth was switched off, so it counts as new although neither
    // collider has moved.
    const auto entries = StepEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, mouth);
    EXPECT_EQ(entries[0].second, creature);

    // Switching the trigger flag itself off and on counts as well.
    world.SetTrigger(mouth, false);
    EXPECT_TRUE(StepEntries().empty());
    world.SetTrigger(mouth, true);
    EXPECT_EQ(StepEntries().size(), 1u);
}

TEST_F(PhysicsWorldTest, TwoCollidersInOneTriggerBothReported) {
    const ColliderId mouth = Sphere({0, 0, 0}, 1.0f, BodyKind::Kinematic, true);
    const ColliderId a = Sphere({0.5f, 0, 0}, 0.3f);
    const ColliderId b = Box({-0.5f, 0, 0}, {0.3f, 0.3f, 0.3f}, Quat(1, 0, 0, 0), BodyKind::Static);
    Sphere({0, 0, 5}, 0.3f);  // far away
    auto entries = StepEntries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<ColliderId> others;
    for (const auto& [t, o] : entries) {
        EXPECT_EQ(t, mouth);
        others.push_back(o);
    }
    EXPECT_NE(std::find(others.begin(), others.end(), a), others.end());
    EXPECT_NE(std::find(others.begin(), others.end(), b), others.end());
}

TEST_F(PhysicsWorldTest, TriggerEntriesRespectLayersAndDestruction) {
    const ColliderId trigger = Sphere({0, 0, 0}, 1.0f, BodyKind::Static, true, 1);
    const ColliderId other = Sphere({0, 0, 0.5f}, 0.3f, BodyKind::Kinematic, false, 2);
    world.SetLayerCollision(1, 2, false);
    EXPECT_TRUE(StepEntries().empty());
    // Letting the layers meet again reports the standing overlap as an entry, without any
    // movement.
    world.SetLayerCollision(1, 2, true);
    EXPECT_EQ(StepEntries().size(), 1u);

    world.DestroyCollider(other);
    EXPECT_TRUE(StepEntries().empty());
    const ColliderId again = Sphere({0, 0, 0.5f}, 0.3f, BodyKind::Kinematic, false, 2);
    EXPECT_NE(again, other) << "a new collider never reuses an old handle";
    const auto entries = StepEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, trigger);
    EXPECT_EQ(entries[0].second, again);
}

TEST_F(PhysicsWorldTest, CharacterEntersTrigger) {
    const ColliderId trigger = Box({0, 0, 4}, {2, 2, 0.5f}, Quat(1, 0, 0, 0), BodyKind::Static, true);
    const ColliderId ch = Character({0, 0, 0});
    EXPECT_TRUE(StepEntries().empty());
    // The trigger does not stop the move, so the capsule ends inside it; the entry is read from
    // the following step, not from the move.
    world.MoveCharacter(ch, {0, 0, 3.5f});
    const auto entries = StepEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, trigger);
    EXPECT_EQ(entries[0].second, ch);
}

// Bodies and bad input ----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, DynamicBodyFallsAndRestsOnTheFloor) {
    Box({0, -1, 0}, {10, 1, 10});
    ColliderDesc d;
    d.kind = BodyKind::Dynamic;
    d.position = {0, 3, 0};
    const ColliderId body = world.CreateCollider(d);
    // 200 steps of 0.02 s are four seconds. The floor's top is at 0, so a resting centre at 0.5 is
    // half the box's default height.
    for (int i = 0; i < 200; ++i) world.Step(0.02f);
    EXPECT_NEAR(world.Position(body).y, 0.5f, 0.05f);
    EXPECT_NEAR(world.LinearVelocity(body).y, 0.0f, 0.05f);

    const Quat turned = AboutY(90);
    world.SetPose(body, world.Position(body), turned);
    EXPECT_GT(std::abs(glm::dot(world.Rotation(body), turned)), 1 - 1e-5f);

    // The kind changes before the pose is set; the 0.4 s that follow would otherwise pull the body
    // down from 5.
    world.SetBodyKind(body, BodyKind::Kinematic);
    world.SetPose(body, {0, 5, 0}, Quat(1, 0, 0, 0));
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    EXPECT_FLOAT_EQ(world.Position(body).y, 5.0f) << "a kinematic body does not fall";
}

TEST_F(PhysicsWorldTest, ImpossibleDescriptionsAreRefused) {
    // Must exist before the refusals, as it collects the errors that are counted below: one for
    // each bad description.
    tf::LogCapture log;
    struct Bad {
        const char* name;
        // Puts one flaw into an otherwise usable default description, so that a refusal can be put
        // down to it.
        std::function<void(ColliderDesc&)> edit;
    };
    const std::vector<Bad> bad = {
        {"negative box", [](ColliderDesc& d) { d.halfExtents = {-1, 1, 1}; }},
        {"layer 32", [](ColliderDesc& d) { d.layer = 32; }},
        {"NaN position", [](ColliderDesc& d) { d.position.x = NAN; }},
        {"zero sphere", [](ColliderDesc& d) { d.shape = ColliderShape::Sphere, d.radius = 0; }},
        {"dynamic without mass", [](ColliderDesc& d) { d.kind = BodyKind::Dynamic, d.mass = 0; }},
        {"mesh index past the vertices",
         [](ColliderDesc& d) {
             d.shape = ColliderShape::Mesh;
             d.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             d.indices = {0, 1, 3};
         }},
        {"mesh with a partial triangle",
         [](ColliderDesc& d) {
             d.shape = ColliderShape::Mesh;
             d.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
             d.indices = {0, 1};
         }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        ColliderDesc d;
        b.edit(d);
        EXPECT_FALSE(world.CreateCollider(d));
    }
    EXPECT_EQ(world.ColliderCount(), 0);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "physics: collider not created"), int(bad.size()));

    // Calls with stale or null handles do nothing.
    const ColliderId c = Sphere({0, 0, 0}, 1);
    // c is stale from here on. Setters ignore it, and the calls that return something answer with
    // 0 or a null pointer.
    world.DestroyCollider(c);
    world.SetPose(c, {1, 1, 1}, Quat(1, 0, 0, 0));
    world.SetEnabled(c, false);
    EXPECT_EQ(world.MoveCharacter(c, {1, 0, 0}), 0u);
    EXPECT_EQ(world.UserData(c), nullptr);
}

}  // namespace
}  // namespace tftest
