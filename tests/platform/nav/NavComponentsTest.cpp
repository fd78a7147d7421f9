// Navigation components on scene objects: surfaces built from walkable colliders at scene load,
// agents' paths and following, failures that leave no mesh, and debug lines timed by the runtime.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/DebugDraw.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Physics.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::NavPathStatus;
using tf::Vec3;

// Registers the physics and navigation component types that the scene texts name, and checks after
// each test that no mesh outlives the runtime.
class NavComponents : public RuntimeFixture {
public:
    // The types must be registered before a scene that uses them is loaded. The last test calls
    // this a second time within one run, so every step here has to bear being repeated.
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::RegisterPhysicsComponents(tf::ComponentRegistry::Instance());
        tf::RegisterNavComponents(tf::ComponentRegistry::Instance());
    }
    // The base class goes first because the check is about the state after the runtime has quit.
    void TearDown() override {
        RuntimeFixture::TearDown();
        EXPECT_EQ(tf::NavMesh::Active(), nullptr) << "quitting must withdraw the scene's mesh";
    }
    // Dereferences both lookups unchecked: the id must name an object of the loaded scene that
    // carries a NavAgent.
    tf::NavAgent& Agent(const char* id) { return *runtime->FindById(id)->GetComponent<tf::NavAgent>(); }
};

// A 20 m square floor (west half area 0, east half area 2) split along z = 0 by a wall with a 3 m gap
// at x in [6, 9]; a separate mesh platform at x in [26, 34]. The walls are walkable colliders too:
// only marked colliders are navigation's input, and their steep sides are what blocks.
const char* kLevel = R"({"objects": [
  {"id": "west", "position": [-5, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 20], "navigationArea": 0}]},
  {"id": "east", "position": [5, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 20], "navigationArea": 2}]},
  {"id": "walls", "position": [0, 1.5, 0]},
  {"id": "wallA", "parent": "walls", "position": [-2, 0, 0], "scale": [2, 1, 1],
   "components": [{"type": "BoxCollider", "size": [8, 3, 0.6], "navigationArea": 0}]},
  {"id": "wallB", "parent": "walls", "position": [9.5, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 0.6], "navigationArea": 0}]},
  {"id": "platform", "position": [30, 0, 0], "components": [{"type": "MeshCollider", "navigationArea": 0,
   "vertices": [[-4, 0, -4], [-4, 0, 4], [4, 0, -4], [4, 0, 4]], "triangles": [0, 1, 2, 2, 1, 3]}]},
  {"id": "ghostFloor", "position": [0, -0.5, 40], "components": [{"type": "BoxCollider", "size": [10, 1, 10], "navigationArea": 0, "isTrigger": true}]},
  {"id": "crate", "position": [0, -0.5, -40], "components": [{"type": "BoxCollider", "size": [10, 1, 10], "navigationArea": 0}, {"type": "RigidBody"}]},
  {"id": "offFloor", "active": false, "position": [0, -0.5, 60], "components": [{"type": "BoxCollider", "size": [10, 1, 10], "navigationArea": 0}]},
  {"id": "surface", "components": [{"type": "NavMeshSurface"}]},
  {"id": "walker", "position": [-5, 0, -5], "components": [{"type": "NavAgent", "speed": 4}]},
  {"id": "westOnly", "position": [-5, 0, -5], "components": [{"type": "NavAgent", "areaMask": 1}]}
]})";

TEST_F(NavComponents, SurfaceBuildsFromWalkableCollidersAtLoad) {
    // Must exist before LoadScene, since the surface builds its mesh, and warns about the crate,
    // during the load.
    tf::LogCapture log;
    LoadScene(kLevel);
    const auto& mesh = tf::NavMesh::Active();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(runtime->FindById("surface")->GetComponent<tf::NavMeshSurface>()->Mesh(), mesh);
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "moved by its rigid body"), 1) << "the dynamic crate is left out, and said so";

    struct Case {
        const char* name;
        Vec3 point;
        std::uint32_t areas;
        bool found;
    };
    // The floor boxes are 1 m high and centred at y = -0.5, so their tops lie at y = 0 and a probe
    // at 0.5 is within the 1 m search. The excluded boxes stand at least 25 m from the main floor,
    // so a hit there could come only from the box itself. The area argument is a bit mask: area 2
    // is 1 << 2 = 4, which a mask of 1 << 0 does not match.
    const Case cases[] = {
        {"west floor, area 0", {-5, 0.5f, 5}, tf::kAllAreas, true},
        {"east floor is area 2", {5, 0.5f, 5}, 1u << 2, true},
        {"east floor is not area 0", {5, 0.5f, 5}, 1u << 0, false},
        {"mesh platform", {30, 0.5f, 0}, tf::kAllAreas, true},
        {"a trigger is not walkable", {0, 0.5f, 40}, tf::kAllAreas, false},
        {"a dynamic body is not walkable", {0, 0.5f, -40}, tf::kAllAreas, false},
        {"an inactive object is not walkable", {0, 0.5f, 60}, tf::kAllAreas, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts far off the floor, so a height near 0 shows that the query wrote its result.
        Vec3 found{-99};
        EXPECT_EQ(tf::NavMesh::NearestPoint(c.point, 1.0f, c.areas, found), c.found);
        if (c.found) {
            EXPECT_NEAR(found.y, 0, 0.25f);
        }
    }
}

TEST_F(NavComponents, AgentPathsThroughTheGapAndPartiallyToTheIsland) {
    LoadScene(kLevel);
    tf::NavPath path;
    // Start and goal face each other across the wall, 10 m apart. Wall A is 8 m scaled by 2,
    // centred at x = -2, so it covers x from -10 to 6; wall B covers 9 to 10. The way round leads
    // through the gap between them.
    ASSERT_TRUE(Agent("walker").CalculatePath({-5, 0, 5}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // A straight path has two corners, so a third one proves a bend.
    ASSERT_GE(path.corners.size(), 3u) << "round the wall, not through it";
    bool crossedInGap = false;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        // A segment whose ends lie on different sides of z = 0 crosses the wall's line. Differing
        // sides also mean that b.z - a.z is not zero, so the division below is defined.
        if ((a.z < 0) != (b.z < 0)) {
            // Linear interpolation to z = 0: from (7, -1) to (8, 1) in x and z, this gives 7 + 1 *
            // 1 / 2 = 7.5, inside the gap.
            const float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
            crossedInGap = x > 6 && x < 9;
        }
    }
    EXPECT_TRUE(crossedInGap);
    EXPECT_NEAR(glm::length(path.corners.back() - Vec3(-5, 0, 5)), 0, 0.3f);

    // The platform begins at x = 26 and the floor ends at x = 10, so no route joins them. The call
    // still returns true with a path that stops short; callers must read the status to tell the
    // difference.
    ASSERT_TRUE(Agent("walker").CalculatePath({30, 0, 0}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_LT(path.corners.back().x, 10.5f) << "ends on the floor the agent stands on";

    // Restricted to area 0, the east half is closed: the gap is unreachable.
    ASSERT_TRUE(Agent("westOnly").CalculatePath({-5, 0, 5}, path));
    // The goal itself lies on the west floor, area 0, but the gap at x from 6 to 9 belongs to the
    // east half, area 2, which the mask 1 leaves out.
    EXPECT_EQ(path.status, NavPathStatus::Partial);
}

TEST_F(NavComponents, AgentFollowsItsDestinationInGameTime) {
    LoadScene(kLevel);
    tf::NavAgent& agent = Agent("walker");
    ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));
    const float length = agent.RemainingDistance();
    // From (-5, -5) to the near end of the gap at (6, 0) is about 12 m, and as much again back to
    // (-5, 5), so roughly 24 m in all.
    EXPECT_GT(length, 20.0f) << "the way round is longer than the straight 10 m";
    Frames(10);
    // At speed 4 the agent covers 4 * kDt in a frame, from the first frame on: the small tolerance
    // leaves no room for a slow start.
    EXPECT_NEAR(agent.RemainingDistance(), length - 4 * 10 * kDt, 0.05f);

    // With the time scale at 0 frames still run but game time stands, so the position must stay
    // exactly equal, without a tolerance.
    tf::Time::SetTimeScale(0);
    const Vec3 paused = agent.GetTransform().Position();
    Frames(5);
    EXPECT_EQ(agent.GetTransform().Position(), paused);
    tf::Time::SetTimeScale(1);

    // Enough frames for the whole length although ten are already walked, and five more, so that
    // rounding cannot leave the agent just short of its goal.
    Frames(int(length / (4 * kDt)) + 5);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(glm::length(agent.GetTransform().Position() - Vec3(-5, 0, 5)), 0, 0.3f);

    EXPECT_FALSE(agent.SetDestination({100, 0, 100})) << "nowhere near the mesh";
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(NavComponents, SceneWithoutWalkableGeometryLogsAndQueriesFail) {
    tf::LogCapture log;
    LoadScene(R"({"objects": [
      {"id": "rock", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"id": "surface", "components": [{"type": "NavMeshSurface"}]},
      {"id": "walker", "position": [0, 0.5, 0], "components": [{"type": "NavAgent"}]}
    ]})");
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "nav: no walkable geometry"), 1);
    EXPECT_EQ(tf::NavMesh::Active(), nullptr);
    tf::NavPath path;
    // Filled with a stale result on purpose: a failed CalculatePath has to reset both the status
    // and the corners.
    path.status = NavPathStatus::Complete;
    path.corners = {Vec3(1)};
    EXPECT_FALSE(Agent("walker").CalculatePath({1, 0.5f, 1}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    // NearestPoint behaves the other way: when it fails, the caller's point keeps its old value.
    Vec3 found{7};
    EXPECT_FALSE(tf::NavMesh::NearestPoint({0, 0.5f, 0}, 5, tf::kAllAreas, found));
    EXPECT_EQ(found, Vec3(7));
}

TEST_F(NavComponents, EveryShapeIsWalkableWhereItsTopIsFlatEnough) {
    struct Case {
        const char* name;
        const char* object;  // one walkable object, placed and shaped
        Vec3 probe;
        float expectY;
    };
    // Each expectY is the top of the shape. The box stands at 1, with its centre raised by 0.5 and
    // a half height of 1, which gives 2.5; the sphere gives -1 + 6 = 5; the capsule on its side
    // has its radius, 3, as its top. Mirroring the mesh in x reverses the winding of its
    // triangles, so a build that ignored the negative scale would take the upper side for the
    // lower one.
    const Case cases[] = {
        {"rotated, scaled box", R"({"id": "o", "position": [3, 1, 0], "rotation": [0, 45, 0], "scale": [2, 1, 2],
          "components": [{"type": "BoxCollider", "size": [4, 2, 4], "center": [0, 0.5, 0], "navigationArea": 0}]})",
         {3, 3, 0}, 2.5f},
        {"sphere", R"({"id": "o", "position": [0, -1, 0], "components": [{"type": "SphereCollider", "radius": 6, "navigationArea": 0}]})",
         {0, 6, 0}, 5.0f},
        {"capsule lying on its side", R"({"id": "o", "rotation": [0, 0, 90],
          "components": [{"type": "CapsuleCollider", "radius": 3, "height": 16, "navigationArea": 0}]})",
         {4, 3.5f, 0}, 3.0f},
        {"mesh mirrored in x keeps its upper side walkable", R"({"id": "o", "scale": [-1, 1, 1], "components": [{"type": "MeshCollider",
          "navigationArea": 0, "vertices": [[-4, 0, -4], [-4, 0, 4], [4, 0, -4], [4, 0, 4]], "triangles": [0, 1, 2, 2, 1, 3]}]})",
         {0, 0.5f, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The surface is added to every case, since without one no mesh would be built from the
        // shape.
        LoadScene(std::string(R"({"objects": [)") + c.object + R"(, {"id": "surface", "components": [{"type": "NavMeshSurface"}]}]})");
        ASSERT_NE(tf::NavMesh::Active(), nullptr);
        Vec3 found;
        ASSERT_TRUE(tf::NavMesh::NearestPoint(c.probe, 1.0f, tf::kAllAreas, found));
        EXPECT_NEAR(found.y, c.expectY, 0.3f);
    }
}

TEST_F(NavComponents, BadSettingsAreRefusedWithTheScene) {
    // Each text spoils a single setting: an area number out of range, a mesh name without the
    // prefix seen in the next row, a name that climbs out of its folder, and a cell size of zero.
    const char* bad[] = {
        R"({"objects": [{"id": "a", "components": [{"type": "BoxCollider", "navigationArea": 16}]}]})",
        R"({"objects": [{"id": "a", "components": [{"type": "NavMeshSurface", "navMesh": "Reef"}]}]})",
        R"({"objects": [{"id": "a", "components": [{"type": "NavMeshSurface", "navMesh": "navmesh:../secrets"}]}]})",
        R"({"objects": [{"id": "a", "components": [{"type": "NavMeshSurface", "cellSize": 0}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(LoadScene(text), tf::SceneError);
    }
}

TEST_F(NavComponents, SceneChangeReplacesTheMeshAndDisablingWithdrawsIt) {
    LoadScene(kLevel);
    // Kept to compare identity later: re-enabling must give back this very mesh, and a scene
    // change must not.
    const auto first = tf::NavMesh::Active();
    ASSERT_NE(first, nullptr);
    tf::SceneObject& surface = *runtime->FindById("surface");
    surface.SetActive(false);
    EXPECT_EQ(tf::NavMesh::Active(), nullptr);
    surface.SetActive(true);
    EXPECT_EQ(tf::NavMesh::Active(), first) << "re-enabling brings back the same mesh without a rebuild";

    runtime->FindById("platform")->SetActive(false);
    // Rebuild collects the colliders as they are now, so the platform that was switched off just
    // before is left out.
    ASSERT_TRUE(surface.GetComponent<tf::NavMeshSurface>()->Rebuild());
    Vec3 found;
    EXPECT_FALSE(tf::NavMesh::NearestPoint({30, 0.5f, 0}, 1, tf::kAllAreas, found)) << "the rebuilt mesh has no platform";

    LoadScene(R"({"objects": [{"id": "plain", "components": [{"type": "BoxCollider", "navigationArea": 0, "size": [6, 1, 6]}]},
                              {"id": "surface", "components": [{"type": "NavMeshSurface"}]}]})", "Other");
    ASSERT_NE(tf::NavMesh::Active(), nullptr);
    EXPECT_NE(tf::NavMesh::Active(), first);
    // The new box reaches 3 m from the origin in x and z, so this probe lies beyond its 1 m
    // search, though it would hit the first level's west floor.
    EXPECT_FALSE(tf::NavMesh::NearestPoint({-5, 0.5f, 5}, 1, tf::kAllAreas, found)) << "the old level's mesh is gone";
}

TEST_F(NavComponents, DebugLinesExpireByTheRuntimesGameTime) {
    tf::DebugDraw::Line({0, 0, 0}, {1, 0, 0}, {0, 1, 0, 1}, 0.1f);
    tf::DebugDraw::Line({0, 0, 0}, {0, 1, 0});  // this frame only
    EXPECT_EQ(tf::DebugDraw::Lines().size(), 2u);
    Frames(1);
    ASSERT_EQ(tf::DebugDraw::Lines().size(), 1u) << "the one-frame line went with its frame";
    tf::Time::SetTimeScale(0);
    // Drawn while the clock stands still: a one-frame line has to go with its frame even when no
    // game time passes.
    tf::DebugDraw::Line({0, 0, 0}, {0, 0, 1});
    Frames(20);
    EXPECT_EQ(tf::DebugDraw::Lines().size(), 1u) << "paused: the timed line stays, the one-frame line does not";
    tf::Time::SetTimeScale(1);
    // One frame ran before the pause, so the timed line has now seen four running frames, and
    // seven after the next three. Its 0.1 seconds must end between those two points; the twenty
    // paused frames do not count.
    Frames(3);
    EXPECT_EQ(tf::DebugDraw::Lines().size(), 1u);
    Frames(3);
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());

    tf::DebugDraw::Line({0, 0, 0}, {1, 1, 1}, {}, 25);
    // The line's 25 seconds are far from over, so only the change of run can remove it. With the
    // clock back at zero, its old expiry time would otherwise still lie ahead.
    runtime.reset();
    SetUp();  // a new run starts with a clock at zero: the old run's lines mean nothing there
    EXPECT_TRUE(tf::DebugDraw::Lines().empty());
}

}  // namespace
}  // namespace tftest
