// Modes 1 and 2, each level opened by the record as the level selection leaves it: the level and its
// targets come up, its intro drives the scene's cut-scene camera, and the mode's own looks are the
// ones every crossing of the surface switches between. Modes.json is the gameplay scene's frame
// with the two mode prefabs (scripts/gameplay_modes.py writes it with them).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Runner.h"
#include "foundation/GameData.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/ModeSetup.h"
#include "gameplay/SharkStats.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "player/CameraSurfaceDetection.h"
#include "player/EnvironmentHandler.h"
#include "player/ThirdPersonOrbitCamBasic.h"
#include "platform/render/MeshRenderer.h"

namespace tftest {
namespace {

using nlohmann::json;

const std::string kScene = std::string(TIDEFANG_TEST_DIR) + "/gameplay/modes/Modes.json";

// Each test works through the same cycle. Start stores a selection, opens the prefs on it and
// loads the scene, Frames moves the game on, and Stop takes it all down, so a test can run several
// levels in turn. The temporary directory and the two message lists outlive a Stop, which is why
// the level loop empties the lists itself.
class ModeLevel : public ::testing::Test {
protected:
    void SetUp() override {
        tidefang::PrepareHeadlessRun(3);
        m_LogSink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            if (r.level == tf::LogLevel::Error) errors.push_back(r.message);
            if (r.level == tf::LogLevel::Warning) warnings.push_back(r.message);
        });
    }
    void TearDown() override {
        // Stop leaves runtime null, so a test that has already stopped is not stopped twice, while
        // one left early by a failed ASSERT is still closed here.
        if (runtime) Stop();
        tf::Log::RemoveSink(m_LogSink);
        GameData::Unload();
    }

    /// A record of `mode` with `level` selected and open, then the scene; an intro is skipped at
    /// frame 20.
    void Start(int mode, int level, const std::filesystem::path& scene = kScene) {
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
        // Opened only after StoreSelection has written the record to the same directory.
        tf::Prefs::Open(dir.Path());
        // Level 0 gets an empty event list. The others get a list of one event, hence the extra
        // braces.
        const json skip = {{"events", level > 0 ? json{{{"frame", 20}, {"press", "skipButton"}}} : json::array()}};
        std::vector<std::unique_ptr<tf::Subsystem>> input;
        input.push_back(tf::InputScript::Parse(skip.dump(), "modes input"));
        // At 0.02 s a frame, 50 frames are one second, and the skip at frame 20 comes 0.4 s in.
        runtime = tidefang::MakeHeadlessRuntime(0.02f, std::move(input));
        runtime->LoadSceneNow(scene, scene.stem().string(), -1);
    }
    void Stop() {
        // The runtime is shut down and destroyed first, so that nothing in the scene outlives the
        // prefs and the game data.
        runtime->Shutdown();
        runtime.reset();
        tf::Prefs::Close();
        GameData::Unload();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame();
    }
    tf::SceneObject* Find(const std::string& id) const { return runtime->FindById(id); }
    // An id that is not in the scene also gives false. EXPECT_FALSE(Active(...)) therefore passes
    // for a missing or misspelt object, and only a true result proves that it exists.
    bool Active(const std::string& id) const {
        const tf::SceneObject* o = Find(id);
        return o && o->ActiveInHierarchy();
    }
    /// Puts the shark at `y` where it is and lets the camera follow for a second.
    void SwimTo(float y) {
        tf::Transform& shark = Find("shark")->GetTransform();
        const tf::Vec3 p = shark.Position();
        shark.SetPosition({p.x, y, p.z});
        // Physics gets the new position before the next frame runs.
        tf::Physics::SyncTransforms();
        Frames(50);
    }

    TempDir dir;
    std::unique_ptr<tf::Runtime> runtime;
    std::vector<std::string> errors, warnings;

private:
    int m_LogSink = 0;
};

// Brings the handlers' differently typed lists to one base type, so that one table can hold them
// all. No entry is dropped: a null one must reach the ASSERT_NE in the test.
template <class T>
std::vector<tf::Component*> Components(const std::vector<tf::Ref<T>>& refs) {
    std::vector<tf::Component*> out;
    for (const auto& r : refs) out.push_back(r.Get());
    return out;
}

TEST_F(ModeLevel, EveryLevelOpensWithItsTargetsAndTheModesLooksOnBothSidesOfTheSurface) {
    using Targets = std::function<std::vector<tf::Component*>(tf::SceneObject&)>;
    const Targets none = [](tf::SceneObject&) { return std::vector<tf::Component*>{}; };
    const Targets fish = [](tf::SceneObject& o) { return Components(o.GetComponent<Level2Handler>()->allFishes); };
    const Targets swimmers = [](tf::SceneObject& o) { return Components(o.GetComponent<Level3Handler>()->allHuman); };
    const Targets boat = [](tf::SceneObject& o) {
        return std::vector<tf::Component*>{o.GetComponent<Level4Handler>()->enemyBoat.Get()};
    };
    // Level5Handler keeps its boss in a field that is also called enemyBoat.
    const Targets boss = [](tf::SceneObject& o) {
        return std::vector<tf::Component*>{o.GetComponent<Level5Handler>()->enemyBoat.Get()};
    };
    const struct {
        int mode, level;
        Targets targets;
        int kills;  // the objective's count; 0: the tutorial, which sets none
    } cases[] = {
        {1, 0, none, 0}, {1, 1, fish, 10}, {1, 2, swimmers, 4}, {1, 3, boat, 1}, {1, 4, boss, 1},
        {2, 0, none, 0}, {2, 1, fish, 12}, {2, 2, swimmers, 5}, {2, 3, boat, 1}, {2, 4, boss, 1},
    };
    for (const auto& c : cases) {
        const std::string mode = "mode" + std::to_string(c.mode), other = c.mode == 1 ? "mode2" : "mode1";
        const std::string level = mode + "/level" + std::to_string(c.level);
        SCOPED_TRACE(level);
        Start(c.mode, c.level);

        // Ten frames stop short of the skip at frame 20, so the intro is still running for the
        // checks below.
        Frames(10);
        if (c.level > 0) {
            // The intro drives the scene's cut-scene camera, which the prefab could not name.
            ASSERT_TRUE(Active("timelineCam"));
            // A cut-scene camera still at (0, 12, -50) counts as one the intro has not moved.
            EXPECT_NE(Find("timelineCam")->GetTransform().Position(), tf::Vec3(0, 12, -50));
        }
        // This makes 300 frames, 6 s in all, well past the skip, so play must have begun and the
        // cut-scene camera must be off.
        Frames(290);
        ASSERT_TRUE(Active(level));
        EXPECT_FALSE(Active(other));
        for (int l = 0; l < 5; ++l) {
            if (l == c.level) continue;
            EXPECT_FALSE(Active(mode + "/level" + std::to_string(l))) << l;
        }
        EXPECT_TRUE(Active("shark"));
        EXPECT_FALSE(Active("timelineCam"));
        if (c.level == 0) {
            EXPECT_TRUE(Active(mode + "/tutorPanel0"));
        }

        const SharkStats& stats = *Find("gameplay")->GetComponent<SharkStats>();
        EXPECT_EQ(stats.ObjectiveExists, c.kills > 0);
        if (c.kills > 0) {
            EXPECT_EQ(stats.Objective.KillCount, c.kills);
        }
        const auto targets = c.targets(*Find(level));
        // A level may hold more targets than its objective asks for, but not fewer. For the
        // tutorial this is 0 >= 0 and the loop below has nothing to do.
        EXPECT_GE(static_cast<int>(targets.size()), c.kills);
        for (const tf::Component* t : targets) {
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->GetSceneObject().ActiveInHierarchy()) << t->GetSceneObject().Id();
        }

        // Below, then back at the surface: each side has the mode's look and only its water plane.
        const ModeSetup& setup = *Find(mode)->GetComponent<ModeSetup>();
        const auto* detection = Find("playerCam")->GetComponent<CameraSurfaceDetection>();
        // The deep position comes first, so that the second pass has to cross the surface upwards.
        // Of the two heights only -0.15 is greater than -1, so only there must the camera be above
        // water.
        for (const float y : {-9.0f, -0.15f}) {
            SwimTo(y);
            const bool above = detection->IsAboveWater;
            EXPECT_EQ(above, y > -1) << "the camera is not on the side of the surface the shark went to";
            // The names read the other way round: WaterLook is the look expected above the
            // surface, SurfaceLook the one below it.
            const EnvData& look = above ? setup.WaterLook : setup.SurfaceLook;
            EXPECT_EQ(tf::RenderSettings::Global().fogColor, look.FogColor) << "above: " << above;
            EXPECT_EQ(tf::Camera::Main()->clearMode, look.CameraFlag);
            EXPECT_EQ(Active(mode + "/waterAbove"), above);
            EXPECT_EQ(Active(mode + "/waterBelow"), !above);
            // The planes without a mode prefix must stay off on both sides, or two water planes
            // would show at once.
            EXPECT_FALSE(Active("waterAbove"));
            EXPECT_FALSE(Active("waterBelow"));
        }
        // Stopping before the lists are read means that errors logged during shutdown count too.
        // Any error fails the level, but a warning does so only if it mentions a timeline.
        Stop();
        for (const auto& e : errors) ADD_FAILURE() << "error: " << e;
        for (const auto& w : warnings) EXPECT_EQ(w.find("timeline"), std::string::npos) << w;
        errors.clear();
        warnings.clear();
    }
}

// Whether the segment a-b passes through a triangle of the object's mesh (world space).
bool ThroughMesh(const tf::SceneObject& o, tf::Vec3 a, tf::Vec3 b) {
    const auto* renderer = o.GetComponent<tf::MeshRenderer>();
    if (!renderer || !renderer->mesh) return false;
    const auto& v = renderer->mesh->vertices;
    const tf::Transform& t = o.GetTransform();
    const tf::Vec3 d = b - a;
    // The vertices are read three to a triangle, without an index list.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const tf::Vec3 p0 = t.TransformPoint(v[i].position), e1 = t.TransformPoint(v[i + 1].position) - p0,
                       e2 = t.TransformPoint(v[i + 2].position) - p0;
        const tf::Vec3 h = glm::cross(d, e2);
        const float det = glm::dot(e1, h);
        // A determinant near zero means the segment runs parallel to the triangle or the triangle
        // has no area; dividing by it would give meaningless values. The sign is not tested, so a
        // triangle counts from its back as well.
        if (std::abs(det) < 1e-9f) continue;
        const tf::Vec3 s = a - p0;
        const float u = glm::dot(s, h) / det;
        const tf::Vec3 q = glm::cross(s, e1);
        const float w = glm::dot(d, q) / det, along = glm::dot(e2, q) / det;
        // u and w place the hit inside the triangle. d is not normalised, so along is the fraction
        // of the way from a to b: for a segment from z = 0 to z = 10, a triangle at z = 4 gives
        // 0.4 and counts, one at z = 12 gives 1.2 and does not.
        if (u >= 0 && w >= 0 && u + w <= 1 && along >= 0 && along <= 1) return true;
    }
    return false;
}

// World bounds of an object's mesh.
std::pair<tf::Vec3, tf::Vec3> MeshBounds(const tf::SceneObject& o) {
    // The limits start inside out, so the first vertex sets both.
    tf::Vec3 lo(1e30f), hi(-1e30f);
    for (const tf::MeshVertex& v : o.GetComponent<tf::MeshRenderer>()->mesh->vertices) {
        const tf::Vec3 p = o.GetTransform().TransformPoint(v.position);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

// The shark held just beyond a buoy or a rock, on the side toward the arena's middle, with the
// camera looking over the prop at it: the camera comes in front of the prop instead of showing its
// inside.
TEST_F(ModeLevel, TheCameraSeesTheSharkPastEveryBuoyAndRock) {
    const std::vector<std::string> props = {"Buoy", "Rock", "RockTall", "RockFlat"};
    for (const int mode : {1, 2}) {
        Start(mode, 1);
        Frames(300);
        std::vector<const tf::SceneObject*> found;
        // MeshBounds uses the renderer without checking for it, so objects that lack one are left
        // out here.
        for (const tf::SceneObject* o : runtime->AllObjects())
            if (std::find(props.begin(), props.end(), o->Name()) != props.end() && o->ActiveInHierarchy() &&
                o->GetComponent<tf::MeshRenderer>())
                found.push_back(o);
        // Without this the loop below would pass with no props found.
        EXPECT_GT(found.size(), 4u) << "mode " << mode;
        auto& cam = *Find("playerCam")->GetComponent<ThirdPersonOrbitCamBasic>();
        tf::Transform& shark = Find("shark")->GetTransform();
        for (const tf::SceneObject* prop : found) {
            SCOPED_TRACE(prop->Id());
            const auto [lo, hi] = MeshBounds(*prop);
            const tf::Vec3 centre = (lo + hi) * 0.5f;
            tf::Vec3 inward(-centre.x, 0, -centre.z);
            // Points from the prop to the origin: a centre at x 30, z 40 gives (-0.6, 0, -0.8).
            // Within 1 unit of the origin that direction means little, so +z is taken.
            inward = glm::length(inward) > 1 ? glm::normalize(inward) : tf::Vec3(0, 0, 1);
            // Half the wider horizontal side plus 2.5 units clear: a prop 6 by 4 puts the shark
            // 5.5 from its centre.
            const float reach = 0.5f * std::max(hi.x - lo.x, hi.z - lo.z) + 2.5f;
            // At a buoy the shark is held 0.3 under the buoy's own position. At a rock it is
            // halfway up the part between -14 and -1.5: a rock from -20 to 3 gives -7.75.
            const float y = prop->Name() == "Buoy" ? prop->GetTransform().Position().y - 0.3f
                                                   : 0.5f * (std::max(lo.y, -14.0f) + std::min(hi.y, -1.5f));
            const tf::Vec3 at = tf::Vec3(centre.x, y, centre.z) + inward * reach;
            // Position and angles are set again before each frame, so neither the shark's movement
            // nor the camera's own control can carry them off during the 1.2 s the camera has to
            // settle.
            for (int i = 0; i < 60; ++i) {
                shark.SetPosition(at);
                tf::Physics::SyncTransforms();
                // Looking along inward puts the prop between the camera's usual place behind the
                // shark and the shark itself. An inward of (1, 0, 0) gives 90 degrees.
                cam.angleH = glm::degrees(std::atan2(inward.x, inward.z));
                cam.angleV = 0;
                Frames(1);
            }
            const tf::Vec3 eye = Find("playerCam")->GetTransform().Position();
            EXPECT_FALSE(ThroughMesh(*prop, eye, shark.Position())) << "the prop hides the shark";
            EXPECT_FALSE(ThroughMesh(*prop, eye, shark.Position() + cam.pivotOffset)) << "the prop hides the pivot";
        }
        Stop();
    }
}

// Without the scene's cut-scene camera a mode's intros have nothing to drive: that is said once, by
// name, and the looks are still applied.
TEST_F(ModeLevel, AModeWithoutItsIntroCameraSaysSoAndStillShowsItsLooks) {
    std::ifstream in(kScene);
    json scene = json::parse(in);
    for (auto& o : scene["objects"])
        if (o["id"] == "mode1") o.erase("overrides");
    const auto file = dir.Path() / "NoIntroCamera.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Start loads it.
    std::ofstream(file) << scene.dump();
    Start(1, 0, file);
    Frames(30);
    // Exactly one error after 30 frames shows that it is not repeated each frame. The ASSERT also
    // guards the errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("IntroCamera"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Mode 1"), std::string::npos) << errors[0];
    EXPECT_EQ(tf::RenderSettings::Global().fogColor, Find("mode1")->GetComponent<ModeSetup>()->WaterLook.FogColor);
    errors.clear();
}

}  // namespace
}  // namespace tftest
