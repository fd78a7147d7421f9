// The shipped gameplay scene on the software renderer: blood after a kill right at the camera
// clouds a patch of the night view, never the whole of it, and the shark reads against the water
// and the sky in every mode, at the surface and below, by the same measure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "foundation/GameData.h"
#include "gameplay/SharkStats.h"
#include "hunt/IDamageable.h"
#include "creatures/FishAI.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/fx/ParticleBillboards.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneFile.h"
#include "player/EnvironmentHandler.h"
#include "player/ThirdPersonOrbitCamBasic.h"

namespace tftest {
namespace {

using nlohmann::json;

constexpr int kWidth = 480, kHeight = 270;

float Luminance(const tf::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

std::filesystem::path OutputDir() {
    const char* dir = std::getenv("TIDEFANG_CAPTURE_DIR");
    return dir ? dir : std::filesystem::temp_directory_path() / "tidefang-captures";
}

class NightLook : public ::testing::Test {
protected:
    void TearDown() override {
        if (runtime) Stop();
        tf::Screen::SetSize(1280, 720);
    }
    void Start(int mode, int level) {
        tidefang::PrepareHeadlessRun(5);
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
        tf::Prefs::Open(dir.Path());
        tf::RenderOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.headless = true;
        auto system = tf::RenderSystem::Create(options, &error);
        ASSERT_TRUE(system) << error;
        render = system.get();
        tf::ShowParticlesAsBillboards();  // as the runner does for every rendered run
        std::vector<std::unique_ptr<tf::Subsystem>> first;
        first.push_back(std::move(system));
        first.push_back(tf::InputScript::Parse(json{{"events", {{{"frame", 5}, {"press", "skipButton"}}}}}.dump(), "look"));
        runtime = tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(first));
        tf::Screen::SetSize(kWidth, kHeight);
        // The 3D picture alone: the HUD is not what is measured.
        render->SetSkippedStages(tf::RenderStage::Overlays);
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
        for (int f = 0; f < 30; ++f) runtime->Frame();
    }
    void Stop() {
        runtime->Shutdown();
        runtime.reset();
        render = nullptr;
        tf::Prefs::Close();
        GameData::Unload();
    }
    tf::SceneObject& Find(const char* id) const { return *runtime->FindById(id); }

    TempDir dir;
    std::unique_ptr<tf::Runtime> runtime;
    tf::RenderSystem* render = nullptr;
};

// The red channel's share of the picture: what a view reddened all over raises.
double RedShare(const tf::Picture& p) {
    double r = 0, all = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        r += p.rgba[i];
        all += p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2];
    }
    return all > 0 ? r / all : 0;
}

// A fish eaten in the jaws, a few metres in front of the camera, 6 m down at night: over the second
// after the kill the red share of the picture stays under the bound (the night's own picture is
// about 0.15, the capped cloud about 0.17; the uncapped one reached 0.28).
TEST_F(NightLook, BloodAtTheCameraCloudsAPatchNotTheView) {
    constexpr double kBound = 0.22;
    Start(2, 1);
    // Below the surface, where the fish are.
    const float water = runtime->FindFirst<EnvironmentHandler>()->WaterBase->Position().y;
    tf::Transform& shark = Find("shark").GetTransform();
    shark.SetPosition({shark.Position().x, water - 6, shark.Position().z});
    runtime->FindFirst<ThirdPersonOrbitCamBasic>()->angleV = 0;
    for (int f = 0; f < 10; ++f) runtime->Frame();
    const double before = RedShare(render->ReadPixels());
    IDamageable* fish = runtime->FindFirst<FishAI>();
    ASSERT_TRUE(fish);
    for (int f = 0; f < 60 && !fish->isDamaged(); ++f) {
        dynamic_cast<tf::Component*>(fish)->GetTransform().SetPosition(Find("shark/mouth").GetTransform().Position());
        Find("shark/mouth").SetActive(true);  // the bite, without waiting for an attack
        runtime->Frame();
    }
    ASSERT_TRUE(fish->isDamaged());
    double worst = 0;
    tf::Picture worstPicture;
    for (int f = 0; f < 60; ++f) {
        runtime->Frame();
        const tf::Picture p = render->ReadPixels();
        if (const double share = RedShare(p); share > worst) worst = share, worstPicture = p;
    }
    std::filesystem::create_directories(OutputDir());
    tf::WritePng(OutputDir() / "NightLook_blood.png", worstPicture);
    std::printf("red share: %.3f before the kill, %.3f at worst after it\n", before, worst);
    RecordProperty("redShare", std::to_string(worst));
    EXPECT_LT(worst, kBound);
    EXPECT_GT(worst, before + 0.005) << "the blood shows";
}

// The shark's rim and back against what stands behind them: the mean luminance step between the
// shark's pixels (its outline and upper half) and the same pixels drawn without it. Measured in each
// mode with the shark at the surface (the camera above it) and below; one bound for all six.
TEST_F(NightLook, TheSharkReadsInEveryModeAtTheSurfaceAndBelow) {
    constexpr float kBound = 0.045f;
    for (int mode = 0; mode < 3; ++mode)
        for (const bool surface : {true, false}) {
            const std::string where = "mode " + std::to_string(mode) + (surface ? " surface" : " below");
            SCOPED_TRACE(where);
            Start(mode, 1);
            tf::Time::SetTimeScale(0);  // everything holds still while the shark is placed
            const float water = runtime->FindFirst<EnvironmentHandler>()->WaterBase->Position().y;
            tf::Transform& shark = Find("shark").GetTransform();
            auto& cam = *runtime->FindFirst<ThirdPersonOrbitCamBasic>();
            shark.SetPosition({shark.Position().x, surface ? water - 0.2f : water - 7, shark.Position().z});
            cam.angleV = surface ? -12 : 4;
            for (int f = 0; f < 3; ++f) runtime->Frame();
            const tf::Picture with = render->ReadPixels();
            auto* mesh = Find("shark").GetComponent<tf::MeshRenderer>();
            mesh->SetEnabled(false);
            render->OnRender();
            const tf::Picture without = render->ReadPixels();
            mesh->SetEnabled(true);
            std::filesystem::create_directories(OutputDir());
            const std::string tag = "NightLook_mode" + std::to_string(mode) + (surface ? "_surface" : "_below");
            tf::WritePng(OutputDir() / (tag + ".png"), with);

            // The shark's pixels: where the two pictures differ.
            std::vector<char> mask(static_cast<std::size_t>(kWidth * kHeight), 0);
            int top = kHeight, bottom = -1;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const tf::Color a = with.At(x, y), b = without.At(x, y);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.02f) {
                        mask[static_cast<std::size_t>(y * kWidth + x)] = 1;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            ASSERT_GT(bottom - top, 10) << "the shark is in view";
            const auto in = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < kWidth && y < kHeight && mask[static_cast<std::size_t>(y * kWidth + x)];
            };
            double sum = 0;
            int count = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (!in(x, y)) continue;
                    const bool rim = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
                    const bool back = y < (top + bottom) / 2;
                    if (!rim && !back) continue;
                    sum += std::abs(Luminance(with.At(x, y)) - Luminance(without.At(x, y)));
                    ++count;
                }
            const float contrast = static_cast<float>(sum / std::max(count, 1));
            std::printf("%s: shark contrast %.3f over %d pixels\n", where.c_str(), static_cast<double>(contrast), count);
            RecordProperty(tag, std::to_string(contrast));
            EXPECT_GE(contrast, kBound);
            Stop();
        }
}

}  // namespace
}  // namespace tftest
