// The gameplay screens: the completion delay and repeated reports, unlocking and saving on the
// first completion only, Next (and the last level's Next), Restart, Main menu, pause and resume.

#include <gtest/gtest.h>

#include "creatures/FishAI.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/fixture/GameplayFixture.h"
#include "monetization/AdComponents.h"
#include "monetization/MonetizationManager.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace tftest {
namespace {

// Drives the gameplay screens through a small scene built from text, calling the same button
// methods a player would trigger and then stepping frames. Each test opens a level with a given
// number of levels unlocked, reports completion either through kills or directly on the current
// level, and looks at the panels, the time scale, the saved game data and the log. Completion and
// pause both stop game time, so the tests also check that leaving a panel starts it again. Scene
// loads and focus changes take effect on a later frame, which is why a Frames call follows them.
class Screens : public GameplayFixture {
public:
    void SetUp() override {
        GameplayFixture::SetUp();
        // Registered before any test opens a scene, because the scene text names its components by
        // type and they have to be known when it is loaded.
        tf::ComponentRegistry::Instance().Register<FishAI>();
        tf::ComponentRegistry::Instance().Register<Level2Handler>();
    }
    void Complete() { TheDriver().m_CurrentLevel->LevelCompleted(); }
    tf::Button& Next() { return *Find<tf::Button>("next"); }
    /// The scene as the fixture has it, with the Next button bound to NextBtn as a scene would.
    static std::string BoundScene(const std::string& extra = "", int levelIndex = -1, const std::string& level = "") {
        std::string text = SceneText(extra, levelIndex, level);
        const std::string plain = R"({"id": "next", "parent": "complete", "components": [{"type": "Button"}]})";
        // The text to replace must match the fixture's scene character for character; if it is not
        // found, replace is given npos and throws std::out_of_range.
        text.replace(text.find(plain), plain.size(),
                     R"({"id": "next", "parent": "complete", "components": [{"type": "Button",
                        "onClick": [{"target": "@ui.UIManager", "method": "NextBtn"}]}]})");
        return text;
    }
};

TEST_F(Screens, ThePanelOpensAfterTheDelayCountedFromTheFirstKill) {
    const std::string fish = R"(, {"id": "f0", "components": [{"type": "FishAI"}]},
                                  {"id": "f1", "components": [{"type": "FishAI"}]},
                                  {"id": "f2", "components": [{"type": "FishAI"}]})";
    Open(2, 2,
         SceneText(fish, 2, R"({"type": "Level2Handler", "LevelCompleteDelay": 2,
                                "mainObjective": {"SpeciesType": "Fish", "KillCount": 2}})"));
    Find<FishAI>("f0")->DealDamage();
    Frames(25);
    EXPECT_FALSE(TheScreens().isLevelCompleting);
    Find<FishAI>("f1")->DealDamage();  // meets the objective: the wait starts
    EXPECT_TRUE(TheScreens().isLevelCompleting);
    Frames(50);
    Find<FishAI>("f2")->DealDamage();  // met again: reported again, ignored
    // Pausing in between holds the wait.
    TheScreens().PauseBtn();
    Frames(200);
    EXPECT_FALSE(Active("complete"));
    TheScreens().ResumeBtn();
    // Frames last 0.02 s, so the 2 s delay is 100 of them. 50 ran before the pause and the 200
    // paused ones do not count: 48 more make 98, still closed, and 3 more make 101, open.
    Frames(48);
    EXPECT_FALSE(Active("complete")) << "before 2 s of game time";
    Frames(3);
    EXPECT_TRUE(Active("complete"));
    EXPECT_EQ(tf::Time::TimeScale(), 0);
    // Starts after the panel has opened, so a save made by that opening is not counted.
    tf::LogCapture log;
    Frames(200);
    EXPECT_EQ(log.Count("Saved"), 0) << "the later report did not open the panel a second time";
}

TEST_F(Screens, CompletingUnlocksAndSavesOnlyWhenANewLevelOpens) {
    struct Case {
        int level, unlocked, unlockedAfter;
        bool saved;
    };
    // The unlocked count rises only when the level played is the newest one open: level 1 with 1
    // unlocked gives 2, with 2 it stays 2. Level 4 is the last, so completing it opens nothing and
    // saves nothing.
    const Case cases[] = {{1, 1, 2, true}, {1, 2, 2, false}, {2, 4, 4, false}, {0, 0, 1, true}, {4, 4, 4, false}};
    for (const Case& c : cases) {
        Open(c.level, c.unlocked);
        TheDriver().SkipTimeLine();
        // Created after Open, so that only what completion logs is counted.
        tf::LogCapture log;
        Complete();
        const std::string what = "level " + std::to_string(c.level) + " with " + std::to_string(c.unlocked) + " unlocked";
        EXPECT_TRUE(Active("complete")) << what << ": no delay";
        EXPECT_EQ(tf::Time::TimeScale(), 0) << what;
        EXPECT_EQ(GameData::Instance().CurrentMode().LevelsUnlocked, c.unlockedAfter) << what;
        EXPECT_EQ(log.Count("GameData_DATA_KEY _______ Saved"), c.saved ? 1 : 0) << what;
        const std::string line = "Level with index " + std::to_string(c.unlockedAfter) + " is Unlocked , Mode Index 0";
        EXPECT_EQ(log.Count(tf::LogLevel::Info, line), c.saved ? 1 : 0) << what;
        Complete();
        EXPECT_EQ(log.Count("Saved"), c.saved ? 1 : 0) << what << ": a second report changes nothing";
        if (c.saved) {
            // Replaces the data in memory with the stored copy; without it the next check would
            // pass even if nothing useful had been written.
            GameData::Load();  // what a new run reads back
            EXPECT_EQ(GameData::Instance().CurrentMode().LevelsUnlocked, c.unlockedAfter) << what;
        }
    }
}

TEST_F(Screens, NextOpensTheFollowingLevelAndTheLastLevelsNextOpensLevel1) {
    struct Case {
        int level, selectedAfter;
    };
    for (const Case c : {Case{2, 3}, Case{4, 1}}) {
        Open(c.level, 4, BoundScene());
        Complete();
        // Drops the calls made while the level was first opened, so the front entry below can only
        // come from the reload.
        ProbeLevel::Calls.clear();
        Next().Click();
        EXPECT_EQ(GameData::Instance().CurrentMode().SelectedLevel, c.selectedAfter) << "from level " << c.level;
        EXPECT_EQ(tf::Time::TimeScale(), 1);
        Frames(1);  // the reload
        // Fatal, because front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(ProbeLevel::Calls.empty()) << "from level " << c.level;
        EXPECT_EQ(ProbeLevel::Calls.front(), "l" + std::to_string(c.selectedAfter) + ".OnSceneLoad")
            << "the gameplay scene reloaded straight away";
        EXPECT_EQ(tf::Scenes::Active().name, "GamePlay");
    }
}

TEST_F(Screens, RestartReloadsTheLevelAndMainMenuLeaves) {
    Open(3, 3);
    // Pausing first sets the time scale to 0, so the check after RestartBtn proves that restarting
    // sets it back to 1.
    TheScreens().PauseBtn();
    TheScreens().RestartBtn();
    EXPECT_EQ(tf::Time::TimeScale(), 1);
    ProbeLevel::Calls.clear();
    Frames(1);
    EXPECT_EQ(ProbeLevel::Calls.front(), "l3.OnSceneLoad");
    EXPECT_EQ(GameData::Instance().CurrentMode().SelectedLevel, 3);
    TheScreens().OpenFailPanel();
    EXPECT_TRUE(Active("fail"));
    EXPECT_EQ(tf::Time::TimeScale(), 0);
    TheScreens().MainMenuBtn();
    EXPECT_EQ(tf::Time::TimeScale(), 1);
    Frames(1);
    EXPECT_EQ(tf::Scenes::Active().name, "MainMenu");
}

TEST_F(Screens, PauseStopsTheClockAndReleasesTheCursor) {
    Open(2, 2);
    // Sets the cursor as it would be in play; starting from a free, visible cursor, the checks
    // below would prove nothing.
    tf::Cursor::SetLockState(tf::CursorLockMode::Locked);
    tf::Cursor::SetVisible(false);
    TheScreens().PauseBtn();
    EXPECT_EQ(tf::Time::TimeScale(), 0);
    EXPECT_TRUE(Active("pause"));
    EXPECT_EQ(tf::Cursor::LockState(), tf::CursorLockMode::None);
    EXPECT_TRUE(tf::Cursor::Visible());
    TheScreens().ResumeBtn();
    EXPECT_EQ(tf::Time::TimeScale(), 1);
    EXPECT_FALSE(Active("pause"));
}

TEST_F(Screens, LosingTheWindowsFocusPausesOnlyARunningGame) {
    Open(1, 1);  // starts with the cut-scene
    tf::Input::QueueFocus(false);
    Frames(1);
    EXPECT_FALSE(Active("pause")) << "not during the cut-scene";
    // Focus has to come back before it can be lost again. The queued event is handled in the same
    // frame that follows the skipped cut-scene.
    tf::Input::QueueFocus(true);
    TheDriver().SkipTimeLine();
    Frames(1);
    tf::Input::QueueFocus(false);
    Frames(1);
    EXPECT_TRUE(Active("pause"));
    EXPECT_EQ(tf::Time::TimeScale(), 0);
    TheScreens().ResumeBtn();
    tf::Input::QueueFocus(true);
    Frames(1);
    Complete();
    tf::Input::QueueFocus(false);
    Frames(1);
    EXPECT_FALSE(Active("pause")) << "not over the level-complete panel";
}

// The pause button asks for a full-screen ad, as the game always did; the pause a lost focus opens
// (a hidden page, another window) asks for none, or every return to the game would start with one.
TEST_F(Screens, OnlyThePauseButtonAsksForAnAd) {
    tf::Application::ForceReachability("online");
    tf::AdNetworkConfig config;
    config.initLatency = 0;
    config.defaults.latency = 0.1f;
    config.entries["Interstitial_Android"] = config.defaults;
    auto network = std::make_shared<tf::SecondaryAdSimulator>(config);
    tf::SecondaryAdSdk::SetCurrent(network);
    // Clears the global ad network and application state from a destructor, so it also happens
    // when a failed ASSERT returns from the test early.
    struct Restore {
        ~Restore() {
            tf::SecondaryAdSdk::SetCurrent(nullptr);
            tf::Application::ResetForRun();
        }
    } restore;
    RegisterAdComponents(tf::ComponentRegistry::Instance());
    Open(2, 2);
    MonetizationManager* facade = MonetizationManager::Instance();  // the level's start made it
    auto* secondary = facade->GetSceneObject().AddComponent<ZevraMonetization>();
    secondary->GameID = "game";
    facade->ZevraAds = secondary;
    facade->SData = std::make_shared<ServerData>();  // an update pending: the secondary network serves
    secondary->Init();
    Frames(5);
    // The first query finds nothing loaded but requests the ad; the 15 frames after it are 0.3 s,
    // enough for the 0.1 s latency.
    secondary->IsInterstitialReady();  // starts the load
    Frames(15);
    // An ad must be ready before focus is lost, or the check for no shows would pass merely for
    // want of one.
    ASSERT_TRUE(secondary->IsInterstitialReady());

    tf::Input::QueueFocus(false);
    Frames(2);
    EXPECT_TRUE(Active("pause"));
    EXPECT_TRUE(network->Shows().empty()) << "the automatic pause asked for an ad";
    // Closes the automatic pause, so that PauseBtn below opens a fresh one and the single recorded
    // show belongs to it.
    TheScreens().ResumeBtn();
    tf::Input::QueueFocus(true);
    Frames(1);
    TheScreens().PauseBtn();
    Frames(2);
    EXPECT_TRUE(Active("pause"));
    EXPECT_EQ(network->Shows(), std::vector<std::string>{"Interstitial_Android"});
}

}  // namespace
}  // namespace tftest
