// `tidefang navmesh bake|info`: baking a scene's walkable colliders, reading the result back through
// a surface's baked asset, and refusing bad usage and bad input with one line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/NavCommand.h"
#include "app/Runner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/scene/ComponentRegistry.h"

namespace tftest {
namespace {

namespace fs = std::filesystem;
using tf::Vec3;

// A floor split by a wall with a gap at x in [6, 9], and an island no path reaches.
const char* kGap = R"({"objects": [
  {"id": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20], "navigationArea": 0}]},
  {"id": "wallA", "position": [-2, 1.5, 0], "components": [{"type": "BoxCollider", "size": [16, 3, 0.6], "navigationArea": 0}]},
  {"id": "wallB", "position": [9.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [1, 3, 0.6], "navigationArea": 0}]},
  {"id": "island", "position": [30, -0.5, 0], "components": [{"type": "BoxCollider", "size": [8, 1, 8], "navigationArea": 0}]},
  {"id": "surface", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4, "navMesh": "navmesh:Gap"}]},
  {"id": "walker", "position": [-5, 0, -5], "components": [{"type": "NavAgent", "radius": 0.4}]}
]})";

// One finished command: its exit code and everything it wrote to the two streams, kept apart so
// that a test can demand that one of them stays empty.
struct Result {
    int code;
    std::string out, err;
};

// Calls the command in process with string streams in place of the console. The arguments start at
// the subcommand, "bake" or "info", without a program name.
Result Nav(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = NavCommand(args, out, err);
    return {code, out.str(), err.str()};
}

/// What a loaded level answers: a complete path, a partial one, and a nearest point.
struct Answers {
    // Both lists stay empty when there is no active mesh, no agent in the scene or no path, so a
    // comparison of two Answers means something only once one side is known to be filled.
    std::vector<Vec3> complete, partial;
    tf::NavPathStatus completeStatus{}, partialStatus{};
    Vec3 nearest{0};
};

// Each test gets its own folder with an assets tree inside, and the process-wide assets setting
// points there while the test runs. A scene's "navmesh:Gap" then resolves to a file the test
// itself has baked or written.
class NavCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        tidefang::RegisterAllComponents();
        tf::RegisterNavComponents(tf::ComponentRegistry::Instance());
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process share the name, which works because TearDown removes
        // the folder before the next SetUp.
        dir = fs::temp_directory_path() / ("tidefang-nav-" + std::to_string(::getpid()));
        fs::create_directories(dir / "assets" / "navmesh");
        // Read before the override on the next line, or TearDown would restore the temporary
        // folder instead of the real one.
        previousAssets = tf::Settings::AssetsDir();
        tf::Settings::SetAssetsDir(dir / "assets");
    }
    void TearDown() override {
        tf::Settings::SetAssetsDir(previousAssets);
        fs::remove_all(dir);
    }
    // The name may contain folders, as in "assets/navmesh/Broken.navmesh", but they must exist
    // already, since a stream does not create them. The temporary stream closes at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string Asset(const std::string& name) const { return (dir / "assets" / "navmesh" / (name + ".navmesh")).string(); }

    /// Loads a scene file in a fresh runtime and asks its level the same questions.
    Answers Ask(const std::string& sceneFile) {
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 0.02f;
        // The runtime lives only for this call, so a second Ask loads its scene into a new one. No
        // frame is stepped: the questions are put straight after the load.
        tf::Runtime runtime(options);
        runtime.LoadSceneNow(sceneFile, "Level", -1);
        Answers a;
        if (!tf::NavMesh::Active()) return a;
        tf::NavPath path;
        tf::NavAgent* agent = runtime.FindFirst<tf::NavAgent>();
        // The walker stands at z = -5 and the wall runs along z = 0, so the way to z = 5 leads
        // through the gap between x = 6 and x = 9. The corners are copied out at once because the
        // next query reuses the same path object.
        if (agent && agent->CalculatePath({-5, 0, 5}, path)) {
            a.complete = path.corners;
            a.completeStatus = path.status;
        }
        // The island spans x from 26 to 34 and the floor ends at x = 10, so the target has ground
        // under it but no connection to the walker.
        if (agent && agent->CalculatePath({30, 0, 0}, path)) {
            a.partial = path.corners;
            a.partialStatus = path.status;
        }
        tf::NavMesh::NearestPoint({11, 0.3f, 3}, 3, tf::kAllAreas, a.nearest);
        return a;
    }

    fs::path dir, previousAssets;
};

TEST_F(NavCommandTest, BakedAssetAnswersAsTheSceneBuiltAtLoad) {
    const std::string scene = Write("Gap.json", kGap);
    // The output goes where the scene's own "navmesh:Gap" points, so the file baked here is the
    // one that the second Ask loads.
    const Result bake = Nav({"bake", scene, Asset("Gap")});
    ASSERT_EQ(bake.code, 0) << bake.err;
    EXPECT_NE(bake.out.find("baked"), std::string::npos);

    const Result info = Nav({"info", Asset("Gap")});
    ASSERT_EQ(info.code, 0) << info.err;
    std::string error;
    const auto mesh = tf::NavMeshData::LoadFile(Asset("Gap"), error);
    ASSERT_NE(mesh, nullptr) << error;
    // The expected count comes from loading the same file, not from a fixed number, so a change in
    // how the baker splits the floor does not break the check.
    EXPECT_NE(info.out.find("polygons: " + std::to_string(mesh->PolygonCount()) + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("bounds: ("), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("radius 0.4"), std::string::npos) << "built with the surface's settings: " << info.out;

    // Built at load from the colliders ...
    tf::Settings::Override("navigation", "loadBakedMeshes", "false");
    // The asset already exists by now and this scene names it too. Without the override above,
    // this load would take the baked mesh and the test would compare the asset with itself.
    const Answers built = Ask(scene);
    // The setting outlives the runtime, so it has to be back on before the next Ask, whose scene
    // has nothing to build from.
    tf::Settings::Override("navigation", "loadBakedMeshes", "true");
    // ... and loaded from the asset by a scene that has no walkable colliders at all.
    const std::string bare = Write("Bare.json", R"({"objects": [
      {"id": "surface", "components": [{"type": "NavMeshSurface", "navMesh": "navmesh:Gap"}]},
      {"id": "walker", "position": [-5, 0, -5], "components": [{"type": "NavAgent"}]}]})");
    const Answers baked = Ask(bare);

    // These three checks pin down the built side first. Two empty answers would also be equal, and
    // the comparisons below would then pass without a mesh.
    EXPECT_EQ(built.completeStatus, tf::NavPathStatus::Complete);
    EXPECT_EQ(built.partialStatus, tf::NavPathStatus::Partial);
    ASSERT_FALSE(built.complete.empty());
    EXPECT_EQ(baked.complete, built.complete);
    EXPECT_EQ(baked.partial, built.partial);
    EXPECT_EQ(baked.completeStatus, built.completeStatus);
    EXPECT_EQ(baked.partialStatus, built.partialStatus);
    EXPECT_EQ(baked.nearest, built.nearest);
    // The query point lies at x = 11, past the floor's edge at x = 10. With the 0.4 radius taken
    // off, the walkable edge is near 9.6, and the bounds leave room for the baker's rounding.
    EXPECT_GT(baked.nearest.x, 8.8f) << "on the floor's eroded east edge";
    EXPECT_LT(baked.nearest.x, 10.0f);
}

TEST_F(NavCommandTest, UnusableBakedAssetsAreLoggedAndLeaveNoMesh) {
    Write("assets/navmesh/Broken.navmesh", "TFNV this is not a mesh");
    for (const char* name : {"Broken", "Missing"}) {
        SCOPED_TRACE(name);
        const std::string scene = Write("Scene.json", std::string(R"({"objects": [
          {"id": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20], "navigationArea": 0}]},
          {"id": "surface", "components": [{"type": "NavMeshSurface", "navMesh": "navmesh:)") + name + R"("}]}]})");
        // Must exist before the scene loads, because the error is logged during the load.
        tf::LogCapture log;
        const Answers a = Ask(scene);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, std::string("nav: baked mesh navmesh:") + name + " is unusable"), 1);
        EXPECT_TRUE(a.complete.empty()) << "no mesh, and no silent build from the scene instead";
    }
}

TEST_F(NavCommandTest, BadUsageAndBadInputExitTwoWithOneLine) {
    const std::string good = Write("Good.json", kGap);
    const std::string noSurface = Write("NoSurface.json", R"({"objects": [
      {"id": "floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "navigationArea": 0}]}]})");
    // This box has no navigationArea, which is what sets it apart from the walkable floors in the
    // other scenes.
    const std::string noWalk = Write("NoWalk.json", R"({"objects": [
      {"id": "floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
      {"id": "surface", "components": [{"type": "NavMeshSurface"}]}]})");
    const std::string badScene = Write("Bad.json", R"({"objects": [{"id": "a", "components": [{"type": "NoSuchThing"}]}]})");
    const std::string garbage = Write("Garbage.navmesh", "not a mesh at all");
    const std::string out = (dir / "out.navmesh").string();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The cases share one output path and none may create it, so a file left by one case would
    // fail the later ones too.
    const std::vector<Case> cases = {
        {{}, "missing command"},
        {{"frob"}, "unknown command frob"},
        {{"bake"}, "bake needs SCENE_FILE and OUT_FILE"},
        {{"bake", good}, "bake needs"},
        {{"bake", good, out, "extra"}, "bake needs"},
        {{"bake", good, out, "--force"}, "unknown option --force"},
        {{"info"}, "info needs exactly one FILE"},
        {{"bake", (dir / "nope.json").string(), out}, "no scene file"},
        {{"bake", badScene, out}, "NoSuchThing"},
        {{"bake", noSurface, out}, "has no enabled NavMeshSurface"},
        {{"bake", noWalk, out}, "no walkable geometry"},
        {{"info", (dir / "nope.navmesh").string()}, "cannot be read"},
        {{"info", dir.string()}, "is a folder, not a file"},
        {{"bake", good, good}, "is the scene file itself"},
        {{"info", garbage}, "not navigation mesh data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const Result r = Nav(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(fs::exists(out));
    }

    // Counts only the entries directly in the folder: the assets tree and the five files written
    // above, so 6.
    const auto before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    // Two ways for a write to fail with good input: the parent folder does not exist, or the
    // target is itself a folder. Both give exit code 1, where bad usage and bad input give 2.
    for (const fs::path& target : {dir / "no-such-folder" / "x.navmesh", dir / "folder"}) {
        SCOPED_TRACE(target.string());
        fs::create_directories(dir / "folder");
        const Result unwritable = Nav({"bake", good, target.string()});
        EXPECT_EQ(unwritable.code, 1);
        EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
        // Removed before counting so that the total can match the earlier one. Only an empty
        // folder can be removed this way, so a file left inside it would show up as well.
        fs::remove(dir / "folder");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before) << "nothing left beside it";
    }
}

}  // namespace
}  // namespace tftest
