// The shipped gameplay HUD on the screens players use: nothing of it covers anything else or the
// banner's area, markers stay clear of it, and a kill is counted, shown, felt and timed.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "hunt/IDamageable.h"
#include "foundation/GameData.h"
#include "gameplay/BestTimes.h"
#include "gameplay/HudLayout.h"
#include "gameplay/KillFeedback.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/LevelResults.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/hud/HudMarker.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTransform.h"

namespace tftest {
namespace {

using nlohmann::json;

bool Overlap(const tf::Rect& a, const tf::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Show(const tf::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height)) + ")";
}

// The runner's set-up in process: the shipped gameplay scene with `level` of `mode` selected.
class GameplayHud : public ::testing::Test {
protected:
    void SetUp() override {
        tidefang::PrepareHeadlessRun(11);
        m_LogSink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            if (r.level == tf::LogLevel::Error) errors.push_back(r.message);
        });
    }
    void TearDown() override {
        if (runtime) Stop();
        tf::Log::RemoveSink(m_LogSink);
        GameData::Unload();
    }
    void Start(int level, int mode = 0, int width = 1280, int height = 720) {
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
        tf::Prefs::Open(dir.Path());
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        options.screen = {width, height};
        runtime = std::make_unique<tf::Runtime>(options);
        // Skip the intro, then bite at frame 40 and every 36 frames after.
        json events = json::array({{{"frame", 20}, {"press", "skipButton"}}});
        for (int f = 40; f < 3000; f += 36) events.push_back({{"frame", f}, {"press", "attackButton"}});
        runtime->AddSubsystem(tf::InputScript::Parse(json{{"events", events}}.dump(), "hud input"));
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
    tf::SceneObject* Find(const char* id) const { return runtime->FindById(id); }
    bool Active(const char* id) const {
        const tf::SceneObject* o = Find(id);
        return o && o->ActiveInHierarchy();
    }
    std::string TextOf(const char* id) const { return Find(id)->GetComponent<tf::Text>()->GetText(); }
    /// Puts `target` in the jaws until it is dead; the frame it died, or -1.
    long FeedUntilDead(IDamageable& target, int maxFrames) {
        auto& t = dynamic_cast<tf::Component&>(target).GetTransform();
        for (int f = 0; f < maxFrames && !target.isDamaged(); ++f) {
            t.SetPosition(Find("shark/mouth")->GetTransform().Position());
            runtime->Frame();
        }
        return target.isDamaged() ? tf::Time::FrameCount() : -1;
    }

    TempDir dir;
    std::unique_ptr<tf::Runtime> runtime;
    std::vector<std::string> errors;

private:
    int m_LogSink = 0;
};

// At each size the HUD is laid out by the scene itself; every pair of its pieces and the banner's
// area are apart, all lie on the screen, and the markers' safe area touches none of them.
TEST_F(GameplayHud, NothingOfTheHudCoversAnotherPieceOrTheBannerAtEverySize) {
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1280, 720}, {2400, 1080}, {1080, 2400}};
    Start(1);
    Frames(30);  // past the skip: play has begun, the controls are shown
    ASSERT_TRUE(Active("controls"));
    for (const auto& s : sizes) {
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        SCOPED_TRACE(size);
        tf::Screen::SetSize(s.width, s.height);
        Frames(1);
        // The frame itself lays the HUD out for the new size; Apply only reports it again.
        const tf::Rect laidOut = *tf::ScreenRectOf(*Find("boostButton"), float(s.width), float(s.height));
        const HudLayout::Placement p = Find("hud")->GetComponent<HudLayout>()->Apply(s.width, s.height);
        EXPECT_EQ(laidOut, p.boost) << "the HUD was not laid out again when the screen changed";
        const std::array<std::pair<const char*, tf::Rect>, 6> pieces{{{"banner", p.banner},
                                                                      {"objective", p.objective},
                                                                      {"pause", p.pause},
                                                                      {"hint", p.hint},
                                                                      {"BOOST", p.boost},
                                                                      {"BITE", p.bite}}};
        // The placement is the scene's own: the drawn rectangles are the ones returned.
        EXPECT_EQ(p.boost, *tf::ScreenRectOf(*Find("boostButton"), float(s.width), float(s.height)));
        EXPECT_EQ(p.hint, *tf::ScreenRectOf(*Find("padHint"), float(s.width), float(s.height)));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& [name, r] = pieces[i];
            EXPECT_GT(r.width, 0) << name;
            EXPECT_GE(r.x, 0) << name << " " << Show(r);
            EXPECT_GE(r.y, 0) << name << " " << Show(r);
            EXPECT_LE(r.x + r.width, s.width) << name << " " << Show(r);
            EXPECT_LE(r.y + r.height, s.height) << name << " " << Show(r);
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(Overlap(r, pieces[j].second))
                    << name << " " << Show(r) << " covers " << pieces[j].first << " " << Show(pieces[j].second);
            EXPECT_FALSE(Overlap(r, p.markers)) << "markers may sit on " << name;
        }
        EXPECT_GT(p.markers.height, s.height * 0.25f) << "too little room left for the markers";
        EXPECT_EQ(tf::HudMarkers::SafeArea(), p.markers);
        // Markers grow with the controls: BOOST is 130 canvas units across.
        EXPECT_NEAR(tf::HudMarkers::Scale() * 130, p.boost.width, 0.5f);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A marker of a fish behind the shark goes to the bottom edge: the safe area's, above the controls.
TEST_F(GameplayHud, AMarkerBehindTheCameraStaysAboveTheControls) {
    Start(1, 0, 800, 600);
    Frames(30);
    const HudLayout::Placement p = Find("hud")->GetComponent<HudLayout>()->Apply(800, 600);
    const tf::Camera* cam = tf::Camera::Main();
    ASSERT_TRUE(cam);
    const tf::Transform& view = cam->GetTransform();
    int checked = 0;
    for (const tf::HudMarker* m : tf::HudMarker::AllEnabled()) {
        const auto at = m->Placement();
        ASSERT_TRUE(at);
        EXPECT_GE(at->position.y, p.markers.y) << m->GetSceneObject().Name();
        EXPECT_LE(at->position.y, p.markers.y + p.markers.height) << m->GetSceneObject().Name();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "level 1 marks two fish";
    // And one placed straight behind the camera, for certain.
    const tf::MarkerPlacement behind = tf::HudMarker::Place(
        view.Position() - view.Forward() * 10.0f, cam->ProjectionMatrix(800.0f / 600.0f) * cam->ViewMatrix(), {800, 600}, 36,
        tf::HudMarkers::SafeArea());
    EXPECT_NEAR(behind.position.y, p.markers.y + 36, 0.5);
    for (const tf::Rect& r : {p.boost, p.bite, p.hint, p.banner}) EXPECT_GT(behind.position.y - 36, r.y + r.height - 1);
}

// Each kill moves the count, pops up where it happened, shakes the camera and stops the clock for
// a few frames; a bite that kills nothing does none of that.
TEST_F(GameplayHud, KillsAreCountedAndOnlyKillsStopTheClock) {
    Start(1);
    Frames(30);
    auto& feedback = *Find("gameplay")->GetComponent<KillFeedback>();
    EXPECT_EQ(TextOf("objectiveCount"), "0 / 8");
    // Bites at frames 40 and 76 with nothing in reach: no kill, the clock never slows.
    for (int f = 30; f < 110; ++f) {
        runtime->Frame();
        ASSERT_EQ(tf::Time::TimeScale(), 1.0f) << "frame " << tf::Time::FrameCount();
    }
    EXPECT_EQ(feedback.Kills(), 0);
    EXPECT_FALSE(Active("killPopup"));

    auto fishes = Find("level1")->GetComponent<Level2Handler>()->allFishes;
    for (int kill = 1; kill <= 3; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        IDamageable* fish = nullptr;
        for (auto& f : fishes)
            if (f && !f->isDamaged()) {
                fish = f.Get();
                break;
            }
        ASSERT_TRUE(fish);
        const tf::Vec3 camBefore = Find("playerCam")->GetTransform().Position();
        ASSERT_GT(FeedUntilDead(*fish, 80), 0);
        EXPECT_EQ(TextOf("objectiveCount"), std::to_string(kill) + " / 8");
        EXPECT_EQ(feedback.Kills(), kill);
        EXPECT_TRUE(Active("killPopup"));
        EXPECT_EQ(TextOf("killPopup"), "+1");
        // Over the kill, yet never on the controls or the objective.
        const tf::Rect popup = *tf::ScreenRectOf(*Find("killPopup"), 1280, 720);
        for (const char* id : {"boostButton", "attackButton", "objectivePanel", "padHint"})
            EXPECT_FALSE(Overlap(popup, *tf::ScreenRectOf(*Find(id), 1280, 720))) << id << " under the popup " << Show(popup);
        EXPECT_EQ(tf::Time::TimeScale(), feedback.hitStopScale);
        EXPECT_GT(glm::distance(camBefore, Find("playerCam")->GetTransform().Position()), 0.0f);
        // The hit-stop lasts its frames, then the clock runs again.
        int slowed = 1;
        while (tf::Time::TimeScale() < 1.0f && slowed < 100) {
            runtime->Frame();
            if (tf::Time::TimeScale() < 1.0f) ++slowed;
        }
        EXPECT_EQ(slowed, feedback.hitStopFrames);
        Frames(60);
        EXPECT_FALSE(Active("killPopup")) << "the popup fades after its time";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameplayHud, ThePauseDuringAHitStopStands) {
    Start(1);
    Frames(30);
    auto fish = Find("level1")->GetComponent<Level2Handler>()->allFishes.at(0);
    ASSERT_GT(FeedUntilDead(*fish, 80), 0);
    ASSERT_LT(tf::Time::TimeScale(), 1.0f);
    Find("gameplay")->GetComponent<UIManager>()->PauseBtn();
    Frames(10);
    EXPECT_EQ(tf::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Active("pausePanel"));
}

TEST_F(GameplayHud, NothingOfTheHudReadsThroughItsPanels) {
    Start(1);
    for (const char* id : {"pausePanel", "levelCompletePanel", "levelFailPanel"}) {
        SCOPED_TRACE(id);
        // A full-screen shade with its box on it: what shows through is what neither stops.
        const tf::SceneObject* panel = Find(id);
        ASSERT_NE(panel, nullptr);
        const tf::Image* shade = panel->GetComponent<tf::Image>();
        ASSERT_NE(shade, nullptr);
        const tf::Image* box = Find((std::string(id) + "Box").c_str())->GetComponent<tf::Image>();
        ASSERT_NE(box, nullptr);
        EXPECT_LE(1 - shade->color.a, 0.05f) << "around the box";
        EXPECT_LE((1 - shade->color.a) * (1 - box->color.a), 0.001f) << "under the box";
    }
}

TEST_F(GameplayHud, TheBossShowsAliveThenHit) {
    Start(4);
    Frames(30);
    EXPECT_EQ(TextOf("objectiveCount"), "Alive");
    ASSERT_GT(FeedUntilDead(*Find("level4")->GetComponent<Level5Handler>()->enemyBoat, 200), 0);
    EXPECT_EQ(TextOf("objectiveCount"), "Hit");
    EXPECT_EQ(TextOf("killPopup"), "Boss hit!");
}

// Completing a level twice: the first time is stored under the best-time key and shown as a new
// best; a slower second run keeps the first time and shows it; the progress record is untouched
// by any of it.
TEST_F(GameplayHud, TheBestTimeIsStoredKeptAndShown) {
    const auto play = [&](int waitFrames) {
        Start(3);
        Frames(30 + waitFrames);
        auto& boat = *Find("level3")->GetComponent<Level4Handler>()->enemyBoat;
        EXPECT_GT(FeedUntilDead(boat, 200), 0);
        for (int f = 0; f < 400 && !Active("levelCompletePanel"); ++f) runtime->Frame();
        EXPECT_TRUE(Active("levelCompletePanel"));
        Frames(1);
        const auto& results = *Find("gameplay")->GetComponent<LevelResults>();
        EXPECT_TRUE(results.Shown());
        const std::string line = TextOf("completeResults");
        const float seconds = results.Seconds();
        Stop();
        return std::make_pair(line, seconds);
    };
    const auto [first, firstSeconds] = play(0);
    EXPECT_EQ(first, "Time " + BestTimes::Format(firstSeconds) + "   New best!");
    tf::Prefs::Open(dir.Path());
    const std::string stored = tf::Prefs::GetString(BestTimes::Key);
    tf::Prefs::Close();
    const json key = json::parse(stored);
    EXPECT_NEAR(key["modes"][0][3].get<double>(), firstSeconds, 0.01);
    EXPECT_TRUE(key["modes"][0][2].is_null());

    const auto [second, secondSeconds] = play(120);  // two seconds slower
    EXPECT_GT(secondSeconds - firstSeconds, 1.5f);
    EXPECT_EQ(second, "Time " + BestTimes::Format(secondSeconds) + "   Best " + BestTimes::Format(firstSeconds));
    tf::Prefs::Open(dir.Path());
    EXPECT_EQ(tf::Prefs::GetString(BestTimes::Key), stored) << "a slower time leaves the best as it was";
    tf::Prefs::Close();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace tftest
