// The showcase scene on the software renderer, above and below the surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/AudioClipSources.h"
#include "audio/AudioManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PathMover.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "platform/render/RenderFixture.h"
#include "player/CameraSurfaceDetection.h"
#include "player/EnvironmentHandler.h"

namespace tftest {
namespace {

// Renders the SeaShowcase scene at 320 by 180 with the camera held at fixed poses, once above and
// several times below the surface. Each test places the camera, runs frames and then reads the
// pixels back, comparing them with the sky or fog colours or with a stored picture. The first two
// tests also check which water plane was drawn and how the camera clears its background. Component
// types are registered before the scene loads, since the scene text names them. Every test leaves
// its pictures in the output directory.
class Showcase : public RenderFixture {
public:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::Prefs::OpenInMemory();
        auto& r = tf::ComponentRegistry::Instance();
        tf::AudioSystem::RegisterComponents(r);
        r.Register<AudioManager>();
        r.Register<AudioClipSources>();
        RegisterLookComponents(r);
        OpenRenderer(320, 180);
        runtime->LoadSceneNow(tf::Settings::AssetsDir() / "scenes" / "SeaShowcase.json", "SeaShowcase", -1);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        // Closed after the base has torn down, the reverse of the order in SetUp.
        tf::Prefs::Close();
    }
    // The lookup result is dereferenced unchecked, so the id must exist in the scene.
    tf::SceneObject& Object(const char* id) { return *runtime->FindById(id); }
    /// Holds the camera still at `position` looking along `euler`.
    void PlaceCamera(const tf::Vec3& position, const tf::Vec3& euler) {
        tf::SceneObject& cam = Object("camera");
        // The camera carries its own mover, which could carry it off the pose while frames run.
        cam.GetComponent<tf::PathMover>()->SetEnabled(false);
        cam.GetTransform().SetPositionAndRotation(position, tf::Math::Euler(euler));
    }
};

// The two ends may come in either order. With a 0.8, b 0.4 and slack 0.06 it accepts 0.34 to 0.86.
bool Between(float v, float a, float b, float slack) { return v >= std::min(a, b) - slack && v <= std::max(a, b) + slack; }

TEST_F(Showcase, AboveTheSurfaceTheSkyShowsAndOnlyTheAboveWaterPlaneIsDrawn) {
    PlaceCamera({-4, 3.5f, -34}, {8, 20, 0});
    Frames(2);
    const tf::Picture image = render->ReadPixels();
    tf::WritePng(OutputDir() / "SeaShowcase_above.png", image);
    // The top of the picture is sky: between the sky's top and horizon colours, clearly blue.
    const auto& env = tf::RenderSettings::Global();
    // Row 0 is the top; a height of 180 gives the uppermost 18 rows.
    const tf::Color top = image.Mean(0, 0, image.width, image.height / 10);
    EXPECT_TRUE(Between(top.r, env.skyTopColor.r, env.skyHorizonColor.r, 0.06f) &&
                Between(top.g, env.skyTopColor.g, env.skyHorizonColor.g, 0.06f) &&
                Between(top.b, env.skyTopColor.b, env.skyHorizonColor.b, 0.06f))
        << top.r << " " << top.g << " " << top.b;
    // The range check alone would accept grey if both sky colours were grey.
    EXPECT_GT(top.b, top.r + 0.2f);
    EXPECT_TRUE(render->WasDrawn(*Object("waterAbove").GetComponent<tf::MeshRenderer>()));
    EXPECT_FALSE(render->WasDrawn(*Object("waterBelow").GetComponent<tf::MeshRenderer>()));
    EXPECT_EQ(Object("camera").GetComponent<tf::Camera>()->clearMode, tf::CameraClearMode::Sky);
}

TEST_F(Showcase, BelowTheSurfaceFogColourDominatesFarPixelsAndOnlyTheUnderWaterPlaneIsDrawn) {
    // Looking out over open sand, away from the reef: near sand at the bottom, far sand near the horizon.
    PlaceCamera({0, -9, -40}, {8, 180, 0});
    Frames(2);
    const tf::Picture out = render->ReadPixels();
    tf::WritePng(OutputDir() / "SeaShowcase_below_far.png", out);
    const tf::Color fog = tf::RenderSettings::Global().fogColor;
    // Sums the three channel differences: 0.02, 0.03 and 0.02 give 0.07, just inside the limit of
    // 0.08 for far sand.
    const auto distance = [](const tf::Color& a, const tf::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // Rows 78 to 85 of 180. The camera is pitched 8 degrees down, which lifts the horizon above
    // the middle row.
    const tf::Color far = out.Mean(0, out.height / 2 - 12, out.width, 8);  // just below the horizon
    const tf::Color nearSand = out.Mean(0, out.height - 8, out.width, 8);
    EXPECT_LT(distance(far, fog), 0.08f) << far.r << " " << far.g << " " << far.b;
    EXPECT_GT(distance(nearSand, fog), 0.25f) << "near things keep their own colour";

    PlaceCamera({0, -4, -12}, {-30, 0, 0});  // up at the surface
    Frames(1);
    tf::WritePng(OutputDir() / "SeaShowcase_below_up.png", render->ReadPixels());
    EXPECT_TRUE(render->WasDrawn(*Object("waterBelow").GetComponent<tf::MeshRenderer>()));
    EXPECT_FALSE(render->WasDrawn(*Object("waterAbove").GetComponent<tf::MeshRenderer>()));
    EXPECT_EQ(Object("camera").GetComponent<tf::Camera>()->clearMode, tf::CameraClearMode::SolidColor);
}

TEST_F(Showcase, TheUnderWaterViewMatchesItsReferencePicture) {
    PlaceCamera({0, -8, -20}, {5, 10, 0});
    Frames(3);
    const tf::Picture picture = render->ReadPixels().Downscaled(160);
    const auto reference = std::filesystem::path(TIDEFANG_TEST_DIR) / "player/look/reference/SeaShowcase_below.png";
    // Any value of the variable rewrites the reference. The test then reads back what it just
    // wrote, so such a run cannot detect a change.
    if (std::getenv("TIDEFANG_UPDATE_REFERENCES")) {
        ASSERT_TRUE(tf::WritePng(reference, picture));
    }
    const auto expected = tf::ReadPng(reference);
    ASSERT_TRUE(expected) << reference;
    // Written before the limits are checked, so the picture is there to look at when they fail.
    tf::WritePng(OutputDir() / "SeaShowcase_below.png", picture);
    // Software rasterisers differ in the last bits between versions: allow small differences.
    const tf::ImageDifference d = tf::Compare(picture, *expected, 40);
    EXPECT_LT(d.meanAbs, 4.0) << "see " << (OutputDir() / "SeaShowcase_below.png");
    EXPECT_LT(d.fractionOver, 0.02);
}

}  // namespace
}  // namespace tftest
