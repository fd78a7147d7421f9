// The play screens (the intro's Skip, the HUD, the tutorial's panels, pause, complete, fail) on
// the phone pages players use both ways up and on the desktop window: nothing pressed is smaller
// than a thumb and nothing read smaller than 12 CSS px.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "foundation/GameData.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/scene/SceneFile.h"
#include "support/ThumbFloor.h"

namespace tftest {
namespace {

class PlayThumb : public ::testing::Test {
public:
    void SetUp() override { tidefang::PrepareHeadlessRun(11); }
    void TearDown() override {
        if (runtime) Stop();
        tf::Screen::SetSize(1280, 720);
        tf::Screen::SetDpi(96);
    }
    /// The shipped gameplay scene with `level` of mode 0 selected; the intro is skipped at frame 20.
    void Start(int level) {
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), 0, level, error)) << error;
        tf::Prefs::Open(dir.Path());
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        runtime = std::make_unique<tf::Runtime>(options);
        const nlohmann::json events = nlohmann::json::array({{{"frame", 20}, {"press", "skipButton"}}});
        runtime->AddSubsystem(tf::InputScript::Parse(nlohmann::json{{"events", events}}.dump(), "thumb input"));
        tidefang::AddHeadlessSubsystems(*runtime);
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
    }
    void Stop() {
        runtime->Shutdown();
        runtime.reset();
        tf::Prefs::Close();
        GameData::Unload();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame();
    }
    void Show(const std::string& id) { runtime->FindById(id)->SetActive(true); }

    TempDir dir;
    std::unique_ptr<tf::Runtime> runtime;
};

TEST_F(PlayThumb, EveryControlAndTextOfThePlayScreensMeetsTheFloor) {
    const struct {
        std::string name;
        int level, frames;  ///< frames after the start before the first measure
        std::function<void(PlayThumb&)> setUp;
    } screens[] = {
        {"level 1's intro, Skip", 1, 2, nullptr},
        {"HUD", 1, 30, nullptr},
        {"pause", 1, 30, [](PlayThumb& t) { t.Show("pausePanel"); }},
        {"level complete", 1, 30, [](PlayThumb& t) { t.Show("levelCompletePanel"); }},
        {"level failed", 1, 30, [](PlayThumb& t) { t.Show("levelFailPanel"); }},
        {"tutorial panel 0", 0, 30, [](PlayThumb& t) { t.Show("tutorPanel0"); }},
        {"tutorial panel 1", 0, 30, [](PlayThumb& t) { t.Show("tutorPanel1"); }},
        {"tutorial panel 4", 0, 30, [](PlayThumb& t) { t.Show("tutorPanel4"); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        if (runtime) Stop();
        Start(screen.level);
        Frames(screen.frames);
        if (screen.setUp) screen.setUp(*this);
        for (const ThumbScreen& s : ThumbScreens()) {
            SCOPED_TRACE(s.Name());
            tf::Screen::SetSize(s.width, s.height);
            tf::Screen::SetDpi(s.dpi);
            Frames(1);
            ThumbFloor floor;
            floor.dpi = s.dpi;
            floor.CheckCanvases(s.width, s.height);
            EXPECT_GT(floor.controls, 0);
            EXPECT_TRUE(floor.faults.empty()) << floor.Report();
        }
    }
}

// What the fit sees as authored on the play screens: the next-star line at 20 units once grew the
// whole HUD by a fifth on every phone (and lost the bot level 1 in a small picture).
TEST_F(PlayThumb, ThePlayScreensAreAuthoredAtTheFloorsSizes) {
    for (const int level : {0, 1}) {  // the tutorial's canvas, then a hunt's HUD
        SCOPED_TRACE(level);
        if (runtime) Stop();
        Start(level);
        Frames(2);
        ThumbFloor floor;
        floor.CheckAuthoredSizes();
        EXPECT_GE(floor.canvases, 1);
        EXPECT_TRUE(floor.faults.empty()) << floor.Report();
    }
}

}  // namespace
}  // namespace tftest
