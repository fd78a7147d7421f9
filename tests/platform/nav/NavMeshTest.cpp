// Navigation meshes: build, nearest point, paths with status, baking to bytes and refusing damage.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/nav/NavMesh.h"

namespace tftest {
namespace {

using tf::NavPathStatus;
using tf::Vec3;

// A 20 m × 20 m floor split by a wall along z = 0 with a 3 m gap at x in [6, 9]; a separate
// platform at x = 30 that no path reaches; a 2 m strip of area 1 across the floor at x in [-10, -8].
tf::NavBuildInput Level() {
    tf::NavBuildInput in;
    in.AddBox({0, -0.5f, 0}, {10, 0.5f, 10});
    in.AddBox({-2, 1.5f, 0}, {8, 1.5f, 0.3f});     // wall from x -10 to 6
    in.AddBox({9.5f, 1.5f, 0}, {0.5f, 1.5f, 0.3f}); // wall from x 9 to 10
    in.AddBox({30, -0.5f, 0}, {4, 0.5f, 4});
    return in;
}

// Shares a single mesh, built from Level() before the first test of the suite, among the tests
// that use this fixture, so the build is paid for once. The tests only query or serialize it. A
// test that needs other geometry builds its own mesh, and one that needs a mesh to give away makes
// a copy from the serialized bytes.
class NavMeshTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        std::string error;
        // Build hands back an owning pointer. release() moves that ownership into the raw static,
        // so the delete in TearDownTestSuite is what frees the mesh.
        s_Mesh = tf::NavMeshData::Build(Level(), {}, error).release();
        ASSERT_NE(s_Mesh, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete s_Mesh;
        s_Mesh = nullptr;
    }
    static tf::NavMeshData* s_Mesh;
};
tf::NavMeshData* NavMeshTest::s_Mesh = nullptr;

TEST_F(NavMeshTest, NearestPointFoundAndNotFound) {
    struct Case {
        const char* name;
        Vec3 point;
        float maxDistance;
        std::uint32_t areas;
        bool found;
        Vec3 expected;
    };
    // Two rows rest on arithmetic. From x = 11 the expected point at 9.5 is 1.5 m away, inside the
    // reach of 2.5. From (11.5, 1.5, 4) the floor's edge at (10, 0, 4) is 1.5 m off on two axes,
    // each under the limit of 2, but the straight distance is about 2.12 m, so a search that only
    // tested a box would wrongly report a hit.
    const Case cases[] = {
        {"above the floor", {3, 1, 4}, 2, tf::kAllAreas, true, {3, 0, 4}},
        {"beside the floor's edge, within reach", {11, 0, 4}, 2.5f, tf::kAllAreas, true, {9.5f, 0, 4}},
        {"too high above the floor", {3, 6, 4}, 2, tf::kAllAreas, false, {}},
        {"box corner reach is not distance", {11.5f, 1.5f, 4}, 2, tf::kAllAreas, false, {}},
        {"far from everything", {100, 0, 100}, 5, tf::kAllAreas, false, {}},
        {"on the island", {30, 0.5f, 0}, 1, tf::kAllAreas, true, {30, 0, 0}},
        {"area not in the mask", {3, 1, 4}, 2, 0u, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that no case expects, so the miss branch can tell an untouched result from one
        // overwritten with zeros or with a rejected candidate.
        Vec3 found(-99);
        EXPECT_EQ(s_Mesh->NearestPoint(c.point, c.maxDistance, c.areas, found), c.found);
        if (c.found) {
            // The mesh only approximates the input boxes, so hits are compared with a tolerance:
            // 0.5 m sideways, 0.3 m in height.
            EXPECT_NEAR(found.x, c.expected.x, 0.5f);
            EXPECT_NEAR(found.y, c.expected.y, 0.3f);
            EXPECT_NEAR(found.z, c.expected.z, 0.5f);
            EXPECT_LE(glm::length(found - c.point), c.maxDistance);
        } else {
            EXPECT_EQ(found, Vec3(-99)) << "a miss leaves the result alone";
        }
    }
}

TEST_F(NavMeshTest, CompletePathGoesThroughTheGap) {
    tf::NavPath path;
    ASSERT_TRUE(s_Mesh->CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Start, at least one bend and end make three corners. The check is fatal because front() and
    // back() below need a path that isn't empty.
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the wall";
    EXPECT_NEAR(path.corners.front().x, -5, 0.3f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.3f);
    bool nearGap = false;
    // The gap spans x 6 to 9 in a wall 0.6 m thick. The window adds half a metre on each side in x
    // and reaches 1.5 m from the wall's middle in z, since corners may sit a little off the wall's
    // ends.
    for (const Vec3& c : path.corners) nearGap |= c.x > 5.5f && c.x < 9.5f && std::abs(c.z) < 1.5f;
    EXPECT_TRUE(nearGap);

    // Same side: start and end only.
    ASSERT_TRUE(s_Mesh->CalculatePath({-5, 0, -5}, {5, 0, -6}, tf::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // The same path object still held three or more corners from the first query, so a count of
    // exactly two also shows that a new query replaces the old corners and does not append to
    // them.
    EXPECT_EQ(path.corners.size(), 2u);
}

TEST_F(NavMeshTest, PartialAndInvalidPaths) {
    tf::NavPath path;
    // The island is on the mesh but not connected: partial, ending on the main floor toward it.
    ASSERT_TRUE(s_Mesh->CalculatePath({0, 0, -5}, {30, 0, 0}, tf::kAllAreas, path));
    // CalculatePath returns true for a partial path as well, so a caller that needs to arrive must
    // look at the status and not just at the return value.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    // The main floor ends at x = 10 and the island starts at x = 26. An end between 7.5 and 10.5
    // therefore means the path went as far toward the island as the floor allows and did not jump
    // across.
    EXPECT_GT(path.corners.back().x, 7.5f);
    EXPECT_LT(path.corners.back().x, 10.5f);

    // A target off the mesh entirely: invalid, no corners (an old path is cleared).
    EXPECT_FALSE(s_Mesh->CalculatePath({0, 0, -5}, {60, 0, 60}, tf::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    // A coordinate that is not a number has to be turned down as an ordinary failure, through the
    // return value.
    EXPECT_FALSE(s_Mesh->CalculatePath({0, 0, NAN}, {1, 0, 1}, tf::kAllAreas, path));
    EXPECT_FALSE(s_Mesh->CalculatePath({0, 0, -5}, {1, 0, 1}, 0u, path)) << "no usable area";
}

TEST(NavMeshAreas, MaskedAreaIsAvoidedOrCutsThePath) {
    // Two floors joined only by a bridge of area 1.
    tf::NavBuildInput in;
    // The floors cover x from -10 to -2 and from 2 to 10. The bridge reaches 2.05 m to either side
    // of the middle, so it overlaps each floor by 5 cm, and the three tops lie level at y = 0,
    // which leaves no seam to split the mesh.
    in.AddBox({-6, -0.5f, 0}, {4, 0.5f, 4});
    in.AddBox({6, -0.5f, 0}, {4, 0.5f, 4});
    in.AddBox({0, -0.5f, 0}, {2.05f, 0.5f, 1.5f}, tf::Quat(1, 0, 0, 0), 1);
    std::string error;
    const auto mesh = tf::NavMeshData::Build(in, {}, error);
    ASSERT_NE(mesh, nullptr) << error;
    tf::NavPath path;
    ASSERT_TRUE(mesh->CalculatePath({-7, 0, 0}, {7, 0, 0}, tf::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Bit n of the mask admits area n, so 1u << 0 leaves the two floors usable and takes away the
    // bridge, which has area 1.
    ASSERT_TRUE(mesh->CalculatePath({-7, 0, 0}, {7, 0, 0}, 1u << 0, path));
    // Partial and not Invalid, because both ends still lie on usable floor and only the link
    // between them is gone.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    Vec3 found;
    // The point is above the middle of the bridge and the nearest floor begins 2 m away, beyond
    // the reach of 1. With only area 0 there is nothing to find; with area 1 the bridge itself
    // answers.
    EXPECT_FALSE(mesh->NearestPoint({0, 0.5f, 0}, 1, 1u << 0, found));
    EXPECT_TRUE(mesh->NearestPoint({0, 0.5f, 0}, 1, 1u << 1, found));
}

TEST_F(NavMeshTest, SerializedMeshAnswersTheSame) {
    const auto bytes = s_Mesh->Serialize();
    std::string error;
    const auto copy = tf::NavMeshData::Deserialize(bytes, error);
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(copy->PolygonCount(), s_Mesh->PolygonCount());
    tf::NavPath a, b;
    ASSERT_TRUE(s_Mesh->CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, a));
    ASSERT_TRUE(copy->CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, b));
    // Compared exactly, without a tolerance: the copy must hold the same data, so the same query
    // has to give identical floats.
    EXPECT_EQ(a.corners, b.corners);

    const auto file = std::filesystem::temp_directory_path() / "tidefang_nav_test.navmesh";
    ASSERT_TRUE(s_Mesh->SaveFile(file, error)) << error;
    const auto loaded = tf::NavMeshData::LoadFile(file, error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->PolygonCount(), s_Mesh->PolygonCount());
    std::filesystem::remove(file);
    // The file was removed just above, so this second load covers the missing file: a null result
    // with a reason in error.
    EXPECT_EQ(tf::NavMeshData::LoadFile(file, error), nullptr);
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST_F(NavMeshTest, DamagedDataIsRefusedNeverTrusted) {
    const auto good = s_Mesh->Serialize();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
    };
    // Each case damages one thing, and the expected message names the check that must catch it.
    // The offsets follow the layout: the outer magic starts at byte 0, the version is at 4 and the
    // tile starts at 12, with its polygon count 24 bytes in and its vertex count 28 bytes in. A
    // change to the format has to move these numbers too.
    const std::vector<Case> cases = {
        {"empty", [](auto& b) { b.clear(); }, "too short"},
        {"foreign magic", [](auto& b) { b[0] ^= 0xff; }, "not navigation mesh data"},
        {"future version", [](auto& b) { b[4] = 9; }, "version"},
        {"truncated", [](auto& b) { b.resize(b.size() - 5); }, "truncated"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "truncated"},
        {"tile magic", [](auto& b) { b[12] ^= 0xff; }, "not mesh data"},
        {"polygon count inflated", [](auto& b) { b[12 + 24] += 1; }, "layout"},
        {"vertex count inflated", [](auto& b) { b[12 + 28] += 1; }, "size does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_EQ(tf::NavMeshData::Deserialize(bytes, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Bytes flipped anywhere in the tile: either refused or a mesh whose queries stay in bounds
    // (the sanitizer build is where this one bites).
    for (std::size_t at = 12; at < good.size(); at += 7) {
        auto bytes = good;
        bytes[at] ^= 0x5a;
        std::string error;
        // Damage to a coordinate, say, can still give a well-formed mesh, so acceptance is no
        // failure here. The query results are ignored; what matters is that the queries run and
        // return.
        if (const auto mesh = tf::NavMeshData::Deserialize(bytes, error)) {
            tf::NavPath path;
            Vec3 found;
            mesh->CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, path);
            mesh->NearestPoint({3, 1, 4}, 2, tf::kAllAreas, found);
        }
    }
}

TEST(NavMeshBuild, UnusableInputIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(tf::NavBuildInput&, tf::NavBuildSettings&)> edit;
        const char* message;
    };
    // Each edit starts from a valid box and default settings and spoils one thing, so the message
    // can only come from the check under test. Area 16 is the first value past the allowed 0 to
    // 15.
    const std::vector<Case> cases = {
        {"no triangles", [](auto& in, auto&) { in = {}; }, "no whole triangles"},
        {"missing vertex", [](auto& in, auto&) { in.indices.back() = 999; }, "has no vertex"},
        {"area 16", [](auto& in, auto&) { in.areas[0] = 16; }, "outside 0..15"},
        {"areas not one per triangle", [](auto& in, auto&) { in.areas.pop_back(); }, "one area per triangle"},
        {"zero cell size", [](auto&, auto& s) { s.cellSize = 0; }, "positive"},
        {"only walls", [](auto& in, auto&) {
             in = {};
             // This triangle climbs 3 m over a run of 1 m, a slope of about 72 degrees. It is
             // valid geometry, so the build gets past the input checks and fails only because no
             // surface can be walked on.
             in.AddTriangle({0, 0, 0}, {1, 3, 0}, {0, 0, 3});
         }, "nothing is walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tf::NavBuildInput in;
        in.AddBox({0, -0.5f, 0}, {5, 0.5f, 5});
        tf::NavBuildSettings settings;
        c.edit(in, settings);
        std::string error;
        EXPECT_EQ(tf::NavMeshData::Build(in, settings, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(NavMeshTest, ActiveMeshFacade) {
    // Starts from no active mesh, whatever ran before, to show that the static calls then return
    // false.
    tf::NavMesh::SetActive(nullptr);
    Vec3 found;
    tf::NavPath path;
    EXPECT_FALSE(tf::NavMesh::NearestPoint({3, 1, 4}, 2, tf::kAllAreas, found));
    EXPECT_FALSE(tf::NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, path));
    std::string error;
    // SetActive takes over the mesh it is given, so it gets a fresh copy. Passing s_Mesh would
    // give it a second owner beside the fixture, which deletes it.
    tf::NavMesh::SetActive(tf::NavMeshData::Deserialize(s_Mesh->Serialize(), error));
    EXPECT_TRUE(tf::NavMesh::NearestPoint({3, 1, 4}, 2, tf::kAllAreas, found));
    EXPECT_TRUE(tf::NavMesh::CalculatePath({-5, 0, -5}, {-5, 0, 5}, tf::kAllAreas, path));
    // The active mesh is global state, so it is cleared for the tests that follow.
    tf::NavMesh::SetActive(nullptr);
}

}  // namespace
}  // namespace tftest
