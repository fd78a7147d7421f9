// The shipped gameplay HUD on the screens players use: nothing of it covers anything else or the
// banner's area, markers stay clear of it, and a kill is counted, shown, felt and timed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autoplay.h"
#include "app/HeadlessRun.h"
#include "gameplay/GamePlayHandler.h"
#include "platform/ads/AdArea.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "player/TouchButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "hunt/IDamageable.h"
#include "foundation/GameData.h"
#include "foundation/BestTimes.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/HudLayout.h"
#include "gameplay/KillFeedback.h"
#include "gameplay/Level1Handler.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/LevelResults.h"
#include "gameplay/ObjectiveCount.h"
#include "gameplay/SharkStats.h"
#include "platform/android/AndroidDesktop.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/hud/HudMarker.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTransform.h"
#include "player/ThirdPersonOrbitCamBasic.h"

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
    void Start(int level, int mode = 0, int width = 1280, int height = 720, bool skipIntro = true) {
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, level, error)) << error;
        tf::Prefs::Open(dir.Path());
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        options.screen = {width, height};
        runtime = std::make_unique<tf::Runtime>(options);
        // Skip the intro, then bite at frame 40 and every 36 frames after.
        json events = json::array();
        if (skipIntro) events.push_back({{"frame", 20}, {"press", "skipButton"}});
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
    } sizes[] = {{800, 600}, {1280, 720}, {1366, 720} /* the width only */, {1366, 768} /* the height only */,
                 {2400, 1080}, {1080, 2400}};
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
        EXPECT_EQ(tf::HudMarkers::KeepOut(), p.keepOut);
        // Markers grow with the controls: BOOST is 130 canvas units across.
        EXPECT_NEAR(tf::HudMarkers::Scale() * 130, p.boost.width, 0.5f);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Level 1's fish below the horizon: each marker sits on its fish unless that covers one of the
// HUD's pieces, and then sits clear of them pointing at it; a fish straight behind the shark is
// marked on the bottom edge, above the controls and the banner's area.
TEST_F(GameplayHud, MarkersSitOnTheirFishAndOnlyTheHudsPiecesPushThemAside) {
    Start(1, 0, 800, 600);
    Frames(30);
    const HudLayout::Placement p = Find("hud")->GetComponent<HudLayout>()->Apply(800, 600);
    EXPECT_EQ(tf::HudMarkers::KeepOut(), p.keepOut);
    const tf::Camera* cam = tf::Camera::Main();
    ASSERT_TRUE(cam);
    const auto covers = [](const tf::Rect& r, tf::Vec2 at, float half) {
        return at.x + half > r.x && at.x - half < r.x + r.width && at.y + half > r.y && at.y - half < r.y + r.height;
    };
    int onTarget = 0, checked = 0;
    for (int frame = 0; frame < 240; frame += 20, Frames(20)) {
        const tf::Mat4 vp = cam->ProjectionMatrix(800.0f / 600.0f) * cam->ViewMatrix();
        for (const tf::HudMarker* m : tf::HudMarker::AllEnabled()) {
            const auto at = m->Placement();
            ASSERT_TRUE(at);
            const float half = m->size * tf::HudMarkers::Scale() * 0.5f;
            const tf::Vec4 clip = vp * tf::Vec4(m->TargetPosition(), 1);
            const tf::Vec2 seen = (tf::Vec2(clip) / clip.w * 0.5f + 0.5f) * tf::Vec2(800, 600);
            const bool visible = clip.w > 0 && seen.x >= 0 && seen.x <= 800 && seen.y >= 0 && seen.y <= 600;
            const bool free = std::none_of(p.keepOut.begin(), p.keepOut.end(), [&](const tf::Rect& r) { return covers(r, seen, half); });
            for (const tf::Rect& r : p.keepOut) EXPECT_FALSE(covers(r, at->position, half)) << m->GetSceneObject().Name() << " on " << Show(r);
            if (visible && free && seen.x > 36 && seen.x < 764 && seen.y > 36 && seen.y < 564) {
                EXPECT_NEAR(glm::distance(at->position, seen), 0, 0.5f) << "a fish seen at (" << seen.x << ", " << seen.y
                                                                        << ") is marked at (" << at->position.x << ", " << at->position.y << ")";
                EXPECT_FALSE(at->ShowsArrow());
                ++onTarget;
            } else if (glm::distance(at->position, seen) > 0.5f || !visible) {
                EXPECT_TRUE(at->ShowsArrow()) << "a marker away from its fish must point at it: seen at (" << seen.x << ", "
                                              << seen.y << ", w " << clip.w << "), marked at (" << at->position.x << ", "
                                              << at->position.y << ")";
            } else {
                EXPECT_FALSE(at->ShowsArrow()) << "a marker on its fish near the edge needs no arrow";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "level 1 marks its fish";
    EXPECT_GT(onTarget, 0) << "no fish was ever seen clear of the HUD";
    // And one placed straight behind the camera, for certain.
    const tf::Transform& view = cam->GetTransform();
    const tf::Mat4 vp = cam->ProjectionMatrix(800.0f / 600.0f) * cam->ViewMatrix();
    const tf::MarkerPlacement behind = tf::HudMarker::Place(view.Position() - view.Forward() * 10.0f, vp, {800, 600}, 36, {},
                                                            tf::HudMarkers::KeepOut(), 30 * tf::HudMarkers::Scale());
    EXPECT_NEAR(behind.position.x, 400, 0.5);
    for (const tf::Rect& r : {p.banner, p.boost, p.bite, p.hint}) EXPECT_FALSE(covers(r, behind.position, 15 * tf::HudMarkers::Scale()));
    EXPECT_GT(behind.position.y, p.banner.y + p.banner.height);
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
        // Half a second on, with the player steering away, the popup still stands over the jaws
        // where they are now, not where the kill happened.
        for (int f = 0; f < 25; ++f) {
            Find("playerCam")->GetComponent<ThirdPersonOrbitCamBasic>()->angleH += 2;
            runtime->Frame();
        }
        ASSERT_TRUE(Active("killPopup"));
        const tf::Camera* cam = tf::Camera::Main();
        const tf::Vec4 clip = cam->ProjectionMatrix(1280.0f / 720.0f) * cam->ViewMatrix() *
                              tf::Vec4(Find("shark")->GetTransform().TransformPoint(feedback.anchorOffset), 1);
        const tf::Vec2 jaws = (tf::Vec2(clip) / clip.w * 0.5f + 0.5f) * tf::Vec2(1280, 720);
        const tf::Rect now = *tf::ScreenRectOf(*Find("killPopup"), 1280, 720);
        EXPECT_NEAR(now.x + now.width / 2, jaws.x, 2.0f) << Show(now);
        EXPECT_GT(now.y, jaws.y) << Show(now);
        EXPECT_LT(now.y, jaws.y + 120) << Show(now);
        Frames(35);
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

// The pause, complete and failed panels and every mode's tutorial pages: the scene does not show
// through any of them.
TEST_F(GameplayHud, NothingOfTheHudReadsThroughItsPanels) {
    const auto opaque = [](const tf::SceneObject& panel) {
        SCOPED_TRACE(panel.Name());
        // A full-screen shade with its box on it: what shows through is what neither stops.
        const tf::Image* shade = panel.GetComponent<tf::Image>();
        ASSERT_NE(shade, nullptr);
        ASSERT_FALSE(panel.GetTransform().Children().empty());
        const tf::Image* box = panel.GetTransform().Children().front()->GetSceneObject().GetComponent<tf::Image>();
        ASSERT_NE(box, nullptr);
        EXPECT_LE(1 - shade->color.a, 0.05f) << "around the box";
        EXPECT_LE((1 - shade->color.a) * (1 - box->color.a), 0.001f) << "under the box";
    };
    Start(1);
    for (const char* id : {"pausePanel", "levelCompletePanel", "levelFailPanel"}) {
        ASSERT_NE(Find(id), nullptr) << id;
        opaque(*Find(id));
    }
    Stop();
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Start(0, mode);
        Frames(2);
        const Level1Handler* tutorial = tf::FindFirst<Level1Handler>();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_EQ(tutorial->TutorPanels.size(), 6u);
        for (const auto& panel : tutorial->TutorPanels) opaque(*panel);
        Stop();
    }
}

// No control of the screen now shown lies in the banner's area, at desktop sizes and on a phone
// both ways up.
void ExpectNoControlUnderTheBanner(tf::Runtime& runtime, const char* state) {
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1280, 720}, {1081, 2402}, {2402, 1081}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::string(state) + " at " + std::to_string(s.width) + "x" + std::to_string(s.height));
        tf::Screen::SetSize(s.width, s.height);
        runtime.Frame();
        const tf::Rect banner = tf::AdArea::BannerArea(s.width, s.height);
        int controls = 0;
        for (const tf::UiElement& e : tf::UiSystem::Current()->LayOut(s.width, s.height)) {
            const tf::Button* button = e.object->GetComponent<tf::Button>();
            const bool control = (button && button->IsActiveAndEnabled()) || e.object->GetComponent<TouchButton>();
            // Full-screen shades and the touch pad take the whole screen by design.
            if (!control || (e.rect.width >= s.width && e.rect.height >= s.height)) continue;
            ++controls;
            EXPECT_FALSE(Overlap(e.rect, banner)) << e.object->Name() << " " << Show(e.rect) << " under the banner " << Show(banner);
        }
        EXPECT_GT(controls, 0);
    }
}

// "Drag to look and steer" reads over sand and sky alike: a dark backing under the text, which
// still lets a drag that starts on it reach the touch pad.
TEST_F(GameplayHud, TheDragHintHasABackingAndPassesTouchesToThePad) {
    Start(1);
    Frames(30);
    ASSERT_TRUE(Active("padHint"));
    const tf::Image* backing = Find("padHint")->GetComponent<tf::Image>();
    ASSERT_NE(backing, nullptr) << "bare text over the view";
    EXPECT_GE(backing->color.a, 0.6f);
    EXPECT_LE(std::max({backing->color.r, backing->color.g, backing->color.b}), 0.2f) << "a light backing under white text";
    const tf::Rect hint = *tf::ScreenRectOf(*Find("padHint"), 1280, 720);
    EXPECT_EQ(tf::UiSystem::ReceiverFor(tf::UiSystem::Current()->HitTest(hint.Center())), Find("touchPad"));
}

// Every gameplay screen: the intro's Skip, the HUD, each panel and every mode's tutorial pages.
TEST_F(GameplayHud, NoControlOfAnyScreenLiesUnderTheBanner) {
    const auto check = [&](const char* state) { ExpectNoControlUnderTheBanner(*runtime, state); };
    Start(1, 0, 1280, 720, false);
    Frames(5);
    ASSERT_TRUE(Active("skipButton"));
    check("the intro");
    Find("gameplay")->GetComponent<GamePlayHandler>()->SkipTimeLine();
    Frames(2);
    ASSERT_TRUE(Active("controls"));
    check("play");
    for (const char* panel : {"pausePanel", "levelCompletePanel", "levelFailPanel"}) {
        Find(panel)->SetActive(true);
        check(panel);
        Find(panel)->SetActive(false);
    }
    Stop();
    for (int mode = 0; mode < 3; ++mode) {
        Start(0, mode);
        Frames(5);
        const Level1Handler* tutorial = tf::FindFirst<Level1Handler>();
        ASSERT_NE(tutorial, nullptr);
        for (const auto& panel : tutorial->TutorPanels) {
            for (const auto& other : tutorial->TutorPanels) other->SetActive(other == panel);
            check(("mode " + std::to_string(mode) + " " + panel->Name()).c_str());
        }
        Stop();
    }
}

// The other screens a banner shows over: the ads' test panel (its own banner buttons).
TEST_F(GameplayHud, NoControlOfTheAdsTestPanelLiesUnderTheBanner) {
    Start(1);
    runtime->LoadSceneNow(tf::SceneFileFor("AdsTestPanel"), "AdsTestPanel", tf::Scenes::IndexOf("AdsTestPanel"));
    Frames(2);
    ExpectNoControlUnderTheBanner(*runtime, "the ads' test panel");
}

// After Next the banner stays up through the next level's intro: on an upright phone Skip must
// still take a tap at its centre (the banner takes the touches on it).
TEST_F(GameplayHud, SkipTakesATapWhileTheBannerIsUpOnAnUprightPhone) {
    Start(2, 0, 1081, 2402, false);
    auto sim = std::dynamic_pointer_cast<tf::PrimaryAdSimulator>(tf::PrimaryAdSdk::Current());
    ASSERT_TRUE(sim);
    auto overlay = std::make_unique<tf::AdOverlay>();
    auto banner = sim->CreateBanner("banner", tf::AdArea::BannerSize(), tf::AdArea::kBannerPosition);
    banner->Load(tf::AdRequest::Builder().Build());
    for (int i = 0; i < 10; ++i) sim->Update(0.2f);
    Frames(5);
    ASSERT_TRUE(Active("skipButton"));
    const tf::Vec2 skip = *Find("skipButton")->GetComponent<tf::UiTransform>()->ScreenCenter();
    ASSERT_TRUE(overlay->OnPointerDown(0, tf::AdArea::BannerArea(1081, 2402).Center())) << "the banner is up and takes its touches";
    const auto* driver = Find("gameplay")->GetComponent<GamePlayHandler>();
    EXPECT_FALSE(driver->PlayStarted());
    tf::Input::QueueTouchDown(3, skip);
    Frames(1);
    tf::Input::QueueTouchUp(3);
    Frames(2);
    EXPECT_TRUE(driver->PlayStarted()) << "the tap on Skip at (" << skip.x << ", " << skip.y << ") did nothing";
    banner->Destroy();
    overlay.reset();
}

// A tutorial page is a modal panel that holds the clock: the pause button behind it is covered as
// under any panel (no hover light, no touch, no Escape), and pauses again once the page is gone.
TEST_F(GameplayHud, ThePauseButtonIsCoveredByATutorialPageAndWorksBetweenPages) {
    Start(0);
    Frames(5);
    ASSERT_TRUE(Active("tutorPanel0"));
    const tf::Vec2 pause = *Find("pauseButton")->GetComponent<tf::UiTransform>()->ScreenCenter();
    const auto& button = *Find("pauseButton")->GetComponent<tf::Button>();
    const auto& image = *Find("pauseButton")->GetComponent<tf::Image>();
    const auto key = [&](tf::Key k) {
        tf::Input::QueueKey(k, true);
        Frames(1);
        tf::Input::QueueKey(k, false);
        Frames(1);
    };
    tf::Input::SetHoverPosition(pause);
    Frames(1);
    EXPECT_EQ(image.Tint(), button.normalColor) << "the covered pause button lights under the mouse";
    key(tf::Key::Escape);
    tf::Input::QueueTouchDown(2, pause);
    Frames(1);
    tf::Input::QueueTouchUp(2);
    Frames(1);
    EXPECT_FALSE(Active("pausePanel"));
    EXPECT_TRUE(Active("tutorPanel0"));
    EXPECT_EQ(tf::Time::TimeScale(), 0.0f);

    // OK, Show me, Try it: the turning practice runs the clock and shows no page.
    for (const char* id : {"okBtn", "touchCtrlsBtn", "horizontalPadBtn"}) Find(id)->GetComponent<tf::Button>()->Click();
    Frames(2);
    ASSERT_FALSE(Active("tutorPanel2"));
    EXPECT_EQ(tf::Time::TimeScale(), 1.0f);
    EXPECT_NE(image.Tint(), button.normalColor) << "uncovered, it lights under the mouse";
    tf::Input::SetHoverPosition(std::nullopt);
    key(tf::Key::Escape);
    EXPECT_TRUE(Active("pausePanel"));
    EXPECT_EQ(tf::Time::TimeScale(), 0.0f);
}

// The bot hunting the squid in modes 0 and 1 at the desktop's sizes: BITE never stands on the
// squid's body (its capsule's axis, sampled), frame by frame from the start of play to the kill.
TEST(BossLevelFraming, BiteNeverCoversTheSquidsBody) {
    for (const int mode : {0, 1})
        for (const auto& [w, h] : {std::pair{800, 600}, {1280, 720}}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(w) + "x" + std::to_string(h));
            TempDir dir;
            tidefang::PrepareHeadlessRun(7);
            std::string error;
            ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), mode, 4, error)) << error;
            tf::Prefs::Open(dir.Path());
            int covered = 0, seen = 0;
            {
                std::vector<std::unique_ptr<tf::Subsystem>> bot;
                bot.push_back(std::make_unique<tidefang::Autoplay>());
                const auto made = tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(bot));
                tf::Runtime& runtime = *made;
                tf::Screen::SetSize(w, h);
                runtime.LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
                for (long frame = 0; frame < 2400; ++frame) {
                    runtime.Frame();
                    // Found again each frame: once the squid is dead the bot goes on to Next.
                    const GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
                    if (!driver || !driver->PlayStarted()) continue;
                    auto* level = dynamic_cast<Level5Handler*>(driver->m_CurrentLevel.Get());
                    const tf::Camera* cam = tf::Camera::Main();
                    if (!level || !level->enemyBoat || !cam) break;
                    if (level->enemyBoat->isDamaged()) break;
                    const tf::Rect bite = *tf::ScreenRectOf(*runtime.FindById("attackButton"), float(w), float(h));
                    const tf::Mat4 vp = cam->ProjectionMatrix(float(w) / float(h)) * cam->ViewMatrix();
                    const tf::Transform& body = level->enemyBoat->GetTransform();
                    bool onBite = false, inView = false;
                    for (const float z : {-5.5f, -3.5f, -1.5f, 0.5f, 2.5f}) {
                        const tf::Vec4 c = vp * tf::Vec4(body.TransformPoint({0, 0, z}), 1);
                        if (c.w <= 0) continue;
                        const tf::Vec2 at = (tf::Vec2(c) / c.w * 0.5f + 0.5f) * tf::Vec2(float(w), float(h));
                        inView |= at.x >= 0 && at.x < w && at.y >= 0 && at.y < h;
                        onBite |= bite.Contains(at);
                    }
                    seen += inView;
                    covered += onBite;
                }
                runtime.Shutdown();
            }
            tf::Prefs::Close();
            GameData::Unload();
            EXPECT_GT(seen, 60) << "the squid was hardly in view";
            EXPECT_EQ(covered, 0) << "BITE stood on the squid's body in " << covered << " of " << seen << " frames it was seen";
        }
    tf::Screen::SetSize(1280, 720);
}

// Mode 2's tutorial with the bot: until the page that sends the shark through the rig ("Mind the
// rig"), the rig (its legs, braces, deck, tower and crane as boxes) is scenery: in view, never
// filling it. Measured as the part of the screen its outline takes, on every frame no page covers.
TEST(TutorialFraming, TheRigNeverFillsTheView) {
    for (const auto& [w, h] : {std::pair{800, 600}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TempDir dir;
        tidefang::PrepareHeadlessRun(7);
        std::string error;
        ASSERT_TRUE(tidefang::StoreSelection(dir.Path(), 2, 0, error)) << error;
        tf::Prefs::Open(dir.Path());
        float worst = 0, at240 = -1;
        long worstFrame = -1;
        {
            std::vector<std::unique_ptr<tf::Subsystem>> bot;
            bot.push_back(std::make_unique<tidefang::Autoplay>());
            const auto made = tidefang::MakeHeadlessRuntime(1.0f / 60.0f, std::move(bot));
            tf::Runtime& runtime = *made;
            tf::Screen::SetSize(w, h);
            runtime.LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", tf::Scenes::IndexOf("GamePlay"));
            std::vector<const tf::SceneObject*> rig;
            for (const tf::SceneObject* o : runtime.AllObjects())
                if (o->Name().rfind("Rig ", 0) == 0) rig.push_back(o);
            ASSERT_GE(rig.size(), 10u);
            long played = 0;
            for (long frame = 0; frame < 1200; ++frame) {
                runtime.Frame();
                const Level1Handler* tutorial = tf::FindFirst<Level1Handler>();
                const GamePlayHandler* driver = tf::FindFirst<GamePlayHandler>();
                if (!tutorial || !driver || !driver->PlayStarted()) break;
                ++played;
                if (tutorial->panelIndex >= 4) break;  // "Mind the rig": now the shark swims through it
                const bool page = std::any_of(tutorial->TutorPanels.begin(), tutorial->TutorPanels.end(),
                                              [](const auto& p) { return p && p->ActiveSelf(); });
                const tf::Camera* cam = tf::Camera::Main();
                if (page || !cam) continue;
                const tf::Mat4 vp = cam->ProjectionMatrix(float(w) / float(h)) * cam->ViewMatrix();
                tf::Vec2 lo(INFINITY), hi(-INFINITY);
                for (const tf::SceneObject* o : rig)
                    for (int c = 0; c < 8; ++c) {
                        const tf::Vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
                        const tf::Vec4 p = vp * tf::Vec4(o->GetTransform().TransformPoint(corner), 1);
                        if (p.w <= 0.1f) continue;
                        const tf::Vec2 ndc = glm::clamp(tf::Vec2(p) / p.w, tf::Vec2(-1), tf::Vec2(1));
                        lo = glm::min(lo, ndc);
                        hi = glm::max(hi, ndc);
                    }
                const float share = hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) / 4 : 0.0f;
                if (share > worst) {
                    worst = share;
                    worstFrame = played;
                }
                if (played == 240) at240 = share;
            }
            runtime.Shutdown();
        }
        tf::Prefs::Close();
        GameData::Unload();
        std::printf("rig at %dx%d: %.2f of the view at play frame 240, at most %.2f (play frame %ld)\n", w, h, at240, worst, worstFrame);
        // Facing it from 34 m the outline took 0.43-0.45 of the view four seconds in, 0.8-0.9 at worst.
        EXPECT_LT(at240, 0.3f) << "four seconds into play";
        EXPECT_LT(worst, 0.45f) << "at play frame " << worstFrame;
    }
    tf::Screen::SetSize(1280, 720);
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

// The level time is the game's clock from the start of play to the completing kill: a pause and
// the hit-stops do not count, so what is stored for good is the time played. A faster run then
// shows the best it beat.
TEST_F(GameplayHud, TheLevelTimeLeavesOutPausesAndHitStopsAndANewBestNamesTheOneItBeat) {
    const auto play = [&](int waitFrames, int pauseFrames) {
        Start(1);
        auto& ui = *Find("gameplay")->GetComponent<UIManager>();
        auto& feedback = *Find("gameplay")->GetComponent<KillFeedback>();
        double playStarted = -1, completed = -1;
        int slowFrames = 0;
        // The game clock at the frames play starts and the completion is reported.
        const auto frame = [&] {
            runtime->Frame();
            if (playStarted < 0 && GamePlayHandler::Instance()->PlayStarted()) playStarted = tf::Time::Now();
            if (completed < 0 && ui.isLevelCompleting) completed = tf::Time::Now();
            if (tf::Time::TimeScale() == feedback.hitStopScale) ++slowFrames;
        };
        for (int f = 0; f < 30 + waitFrames; ++f) frame();
        EXPECT_GE(playStarted, 0);
        ui.PauseBtn();
        for (int f = 0; f < pauseFrames; ++f) frame();
        ui.ResumeBtn();
        // Every fish in the jaws in turn until the level is complete.
        for (auto& fish : Find("level1")->GetComponent<Level2Handler>()->allFishes) {
            auto& t = dynamic_cast<tf::Component&>(*fish).GetTransform();
            for (int f = 0; f < 80 && !fish->isDamaged() && !ui.isLevelCompleting; ++f) {
                t.SetPosition(Find("shark/mouth")->GetTransform().Position());
                frame();
            }
        }
        for (int f = 0; f < 400 && !Active("levelCompletePanel"); ++f) frame();
        frame();
        const auto& results = *Find("gameplay")->GetComponent<LevelResults>();
        EXPECT_TRUE(results.Shown());
        EXPECT_GT(completed, playStarted);
        EXPECT_NEAR(results.Seconds(), completed - playStarted, 1.5 / 60) << "the game time played";
        EXPECT_NEAR(*BestTimes::Best(0, 1), results.Seconds(), 0.01) << "the time stored for good";
        const std::string line = TextOf("completeResults");
        const float seconds = results.Seconds();
        Stop();
        return std::make_tuple(line, seconds, slowFrames);
    };
    const auto [first, firstSeconds, firstSlowFrames] = play(120, 150);
    EXPECT_GT(firstSlowFrames, 0) << "no hit-stop was timed";
    EXPECT_EQ(first, "Time " + BestTimes::Format(firstSeconds) + "   New best!");
    const auto [second, secondSeconds, secondSlowFrames] = play(0, 0);  // two seconds faster
    EXPECT_GT(firstSeconds - secondSeconds, 1.5f);
    EXPECT_EQ(second, "Time " + BestTimes::Format(secondSeconds) + "   New best! (was " + BestTimes::Format(firstSeconds) + ")");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// What the HUD says for each kind under each objective: the count never runs past its objective,
// a single target is named, and every kind has its own words.
TEST(KillWords, CountsPopupsAndCombosSayWhatHappened) {
    const struct {
        Species objective;
        int required, killed;
        Species kind;
        const char* count;
        const char* popup;
    } cases[] = {
        {Species::Fish, 8, 3, Species::Fish, "3 / 8", "+1"},
        {Species::Fish, 8, 10, Species::Fish, "8 / 8", "+1"},
        {Species::Human, 3, 1, Species::Fish, "1 / 3", "+1 Fish"},
        {Species::Human, 3, 2, Species::Human, "2 / 3", "+1"},
        {Species::Fish, 8, 0, Species::Turtle, "0 / 8", "+1 Turtle"},
        {Species::Fish, 8, 0, Species::Human, "0 / 8", "+1 Swimmer"},
        {Species::BoatWithEnemy, 1, 1, Species::BoatWithEnemy, "1 / 1", "Boat wrecked!"},
        {Species::MainBoss, 1, 0, Species::MainBoss, "Alive", "Boss hit!"},
        {Species::MainBoss, 1, 1, Species::MainBoss, "Hit", "Boss hit!"},
    };
    for (const auto& c : cases) {
        SharkStats stats;
        stats.BuildTally();
        stats.Initiate({c.objective, c.required});
        for (int k = 0; k < c.killed; ++k) stats.KilledASpecie(c.objective);
        SCOPED_TRACE(std::string(c.popup) + " / " + c.count);
        EXPECT_EQ(ObjectiveCount::TextFor(stats), c.count);
        EXPECT_EQ(KillFeedback::PopupText(stats, c.kind), c.popup);
    }
    const std::pair<int, const char*> combos[] = {{0, ""}, {1, ""}, {2, "Double!"}, {3, "Triple!"}, {5, "Combo x5"}};
    for (const auto& [kills, words] : combos) EXPECT_EQ(KillFeedback::ComboText(kills), words) << kills;
    // The pop swells past its size and settles back to it.
    EXPECT_FLOAT_EQ(KillFeedback::PopAt(0, 0.16f, 1.35f), 1);
    EXPECT_NEAR(KillFeedback::PopAt(0.16f / 3, 0.16f, 1.35f), 1.35f, 1e-4);
    EXPECT_FLOAT_EQ(KillFeedback::PopAt(0.2f, 0.16f, 1.35f), 1);
}

// Wherever the jaws are on screen (or off it), the popup and its combo line stay whole inside the
// markers' safe area, on a landscape and a portrait screen.
TEST_F(GameplayHud, TheKillPopupStaysInsideTheMarkersArea) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Start(1, 0, w, h);
        Frames(30);
        auto& feedback = *Find("gameplay")->GetComponent<KillFeedback>();
        feedback.comboSeconds = 100;  // every kill after the first shows the combo line too
        auto fishes = Find("level1")->GetComponent<Level2Handler>()->allFishes;
        ASSERT_GT(FeedUntilDead(*fishes.at(0), 80), 0);
        ASSERT_GT(FeedUntilDead(*fishes.at(1), 80), 0);
        ASSERT_TRUE(Active("killCombo"));
        EXPECT_EQ(TextOf("killCombo"), "Double!");
        // The jaws moved far left, right, up, down and behind the shark: each is clamped.
        for (const tf::Vec3 offset : {tf::Vec3(-40, 0, 2), tf::Vec3(40, 0, 2), tf::Vec3(0, 40, 2), tf::Vec3(0, -40, 2),
                                      tf::Vec3(0, 0, 1.7f)}) {
            feedback.anchorOffset = offset;
            runtime->Frame();
            ASSERT_TRUE(Active("killPopup"));
            const tf::Rect area = tf::HudMarkers::SafeArea();
            for (const char* id : {"killPopup", "killCombo"}) {
                const tf::Rect r = *tf::ScreenRectOf(*Find(id), static_cast<float>(w), static_cast<float>(h));
                EXPECT_GE(r.x, area.x - 0.5f) << id << " " << Show(r) << " in " << Show(area);
                EXPECT_GE(r.y, area.y - 0.5f) << id << " " << Show(r) << " in " << Show(area);
                EXPECT_LE(r.x + r.width, area.x + area.width + 0.5f) << id << " " << Show(r) << " in " << Show(area);
                EXPECT_LE(r.y + r.height, area.y + area.height + 0.5f) << id << " " << Show(r) << " in " << Show(area);
            }
        }
        Stop();
    }
}

// The shake is really added to the camera: two runs that differ only in its amplitude place the
// camera apart on the kill's frame, by no more than the amplitude on each of its two axes, and
// alike once it has faded.
TEST_F(GameplayHud, AKillShakesTheCameraAndOnlyForItsTime) {
    const auto run = [&](float amplitude) {
        tidefang::PrepareHeadlessRun(11);
        Start(1);
        Frames(30);
        auto& feedback = *Find("gameplay")->GetComponent<KillFeedback>();
        feedback.shakeAmplitude = amplitude;
        EXPECT_GT(FeedUntilDead(*Find("level1")->GetComponent<Level2Handler>()->allFishes.at(0), 80), 0);
        std::vector<tf::Vec3> at;
        for (int f = 0; f < 40; ++f) {
            at.push_back(Find("playerCam")->GetTransform().Position());
            runtime->Frame();
        }
        Stop();
        return at;
    };
    const std::vector<tf::Vec3> still = run(0), shaken = run(0.12f);
    ASSERT_EQ(still.size(), shaken.size());
    EXPECT_GT(glm::distance(still[0], shaken[0]), 0.02f) << "the kill's frame";
    for (std::size_t f = 0; f < still.size(); ++f) EXPECT_LE(glm::distance(still[f], shaken[f]), 0.12f * std::sqrt(2.0f) + 1e-4f) << f;
    EXPECT_LT(glm::distance(still.back(), shaken.back()), 1e-4f) << "the shake is over";
}

// The panel lights as many stars as the time earns, no more, and a level without thresholds (the
// tutorial) shows none; the line below says what the next star needs.
TEST_F(GameplayHud, ThePanelLightsTheStarsTheTimeEarns) {
    const auto thresholds = *BestTimes::Thresholds(0, 3);
    const auto lit = [&] {
        std::string out;
        for (int s = 0; s < 3; ++s) {
            const std::string id = "completeStar" + std::to_string(s);
            if (!Active(id.c_str())) return std::string("none");
            out += Find(id.c_str())->GetComponent<tf::Image>()->color.a > 0.9f ? '*' : '.';
        }
        return out;
    };
    const struct {
        float seconds;  // the time to play for
        const char* stars;
    } cases[] = {{thresholds.threeStars - 2, "***"}, {thresholds.twoStars - 2, "**."}, {thresholds.twoStars + 2, "*.."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        Start(3);
        Frames(30);
        const auto& results = *Find("gameplay")->GetComponent<LevelResults>();
        // Play on until the time wanted, then wreck the boat (the 2 s delay does not count).
        while (results.Seconds() < c.seconds - 0.3f) runtime->Frame();
        EXPECT_GT(FeedUntilDead(*Find("level3")->GetComponent<Level4Handler>()->enemyBoat, 200), 0);
        for (int f = 0; f < 400 && !Active("levelCompletePanel"); ++f) runtime->Frame();
        Frames(1);
        ASSERT_TRUE(results.Shown());
        EXPECT_EQ(lit(), c.stars);
        EXPECT_EQ(TextOf("completeNextStar"), BestTimes::NextStar(0, 3, BestTimes::Best(0, 3)));
        Stop();
    }
    Start(0);
    Frames(5);
    Find("gameplay")->GetComponent<UIManager>()->OpenLevelComplete(0);
    for (int f = 0; f < 30 && !Find("gameplay")->GetComponent<LevelResults>()->Shown(); ++f) runtime->Frame();
    ASSERT_TRUE(Find("gameplay")->GetComponent<LevelResults>()->Shown());
    EXPECT_EQ(lit(), "none") << "the tutorial has no thresholds";
    EXPECT_EQ(TextOf("completeNextStar"), "");
}

// A kill is a short vibration and the level's completion a long one, through the Android bridge
// (its desktop form records them); the haptics setting turns both off.
TEST_F(GameplayHud, KillsAndTheCompletionAreFeltUnlessHapticsAreOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        tf::Settings::Override("haptics", "enabled", on ? "true" : "false");
        ASSERT_TRUE(tf::AndroidBridge::Select("desktop"));
        const auto bridge = tf::AndroidDesktop::FromCurrent();
        Start(3);
        Frames(30);
        EXPECT_GT(FeedUntilDead(*Find("level3")->GetComponent<Level4Handler>()->enemyBoat, 200), 0);
        const auto& feedback = *Find("gameplay")->GetComponent<KillFeedback>();
        const auto& results = *Find("gameplay")->GetComponent<LevelResults>();
        const std::vector<int> kill{feedback.vibrateMilliseconds};
        EXPECT_EQ(bridge->Vibrations(), on ? kill : std::vector<int>{});
        for (int f = 0; f < 400 && !results.Shown(); ++f) runtime->Frame();
        ASSERT_TRUE(results.Shown());
        const std::vector<int> both{feedback.vibrateMilliseconds, results.vibrateMilliseconds};
        EXPECT_EQ(bridge->Vibrations(), on ? both : std::vector<int>{});
        Stop();
        tf::AndroidBridge::SetCurrent(nullptr);
        tf::Settings::Reset();
    }
}

}  // namespace
}  // namespace tftest
