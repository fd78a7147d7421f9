// The gameplay driver: opening the selected level with and without its intro cut-scene, skipping
// it, the two progress questions, and a level that cannot be opened.

#include <gtest/gtest.h>

#include "foundation/DataEncryption.h"
#include "gameplay/Level1Handler.h"
#include "gameplay/Level2Handler.h"
#include "gameplay/Level3Handler.h"
#include "gameplay/Level4Handler.h"
#include "gameplay/Level5Handler.h"
#include "gameplay/fixture/GameplayFixture.h"

namespace tftest {
namespace {

using Driver = GameplayFixture;

// Without a cut-scene everything is in its play state as soon as the level has opened, with no
// frames run by the test in between. Both script hooks are called in that one go, OnSceneLoad
// first.
TEST_F(Driver, ALevelWithoutCutsceneGoesStraightToPlay) {
    Open(2, 2);
    EXPECT_EQ(ProbeLevel::Calls, (std::vector<std::string>{"l2.OnSceneLoad", "l2.OnPlayerActivate"}))
        << "the script acts before the shark is shown";
    EXPECT_EQ(TheDriver().m_CurrentLevel.Get(), Find<LevelData>("l2"));
    EXPECT_EQ(LevelReferences::Instance()->ActivatedLevel(), Find<LevelData>("l2"));
    EXPECT_TRUE(Active("content0"));
    EXPECT_TRUE(Active("l2"));
    EXPECT_FALSE(Active("l1")) << "only the selected level opens";
    EXPECT_TRUE(Active("shark"));
    EXPECT_TRUE(Active("playerCam"));
    EXPECT_FALSE(Active("timelineCam"));
    EXPECT_TRUE(Active("hud"));
    EXPECT_TRUE(Active("controls"));
    EXPECT_FALSE(Active("skip"));
    EXPECT_TRUE(tf::HudMarkers::Enabled());
    EXPECT_EQ(ObjectiveText(), "Objective 2");
    EXPECT_TRUE(Tally().ObjectiveExists) << "the script set its objective when the level opened";
    // The kill count comes from the level's script, so it also shows that the script of the
    // selected level ran and not a neighbour's.
    EXPECT_EQ(Tally().Objective.KillCount, 2);
    EXPECT_EQ(Obj("shark")->GetTransform().Position(), tf::Vec3(0)) << "no spawn point: left where it was";
}

// Level 1 has both a cut-scene and a spawn point. Until the cut-scene is over only OnSceneLoad has
// run, and the shark, its camera, the HUD, the controls and the markers are off while the skip
// button is on.
TEST_F(Driver, TheCutscenePlaysToItsEndThenPlayStartsAtTheSpawnPoint) {
    Open(1, 1);
    EXPECT_EQ(ProbeLevel::Calls, (std::vector<std::string>{"l1.OnSceneLoad"}));
    EXPECT_TRUE(Active("cut"));
    EXPECT_TRUE(Find<tf::CutscenePlayer>("cut")->IsPlaying());
    EXPECT_TRUE(Active("timelineCam"));
    EXPECT_FALSE(Active("shark"));
    EXPECT_FALSE(Active("playerCam"));
    EXPECT_FALSE(Active("hud"));
    EXPECT_FALSE(Active("controls"));
    EXPECT_TRUE(Active("skip"));
    EXPECT_FALSE(tf::HudMarkers::Enabled());

    // The wait counts game time: at time scale 0 the cut-scene holds.
    tf::Time::SetTimeScale(0);
    // A hundred frames at time scale 0 must not use up any of the wait, otherwise the frame count
    // below would start play too early.
    Frames(100);
    EXPECT_FALSE(Active("shark"));
    tf::Time::SetTimeScale(1);
    // The checks bracket the end of the cut-scene: two frames short of its length play has not
    // begun, and three frames later, one past it, it has.
    Frames(static_cast<int>(kCutsceneSeconds / kDt) - 2);
    EXPECT_FALSE(Active("shark")) << "still within the cut-scene";
    Frames(3);
    EXPECT_EQ(ProbeLevel::Calls, (std::vector<std::string>{"l1.OnSceneLoad", "l1.OnPlayerActivate"}));
    EXPECT_FALSE(Active("cut"));
    EXPECT_FALSE(Active("timelineCam"));
    EXPECT_TRUE(Active("shark"));
    EXPECT_TRUE(Active("playerCam"));
    EXPECT_TRUE(Active("hud"));
    EXPECT_FALSE(Active("skip"));
    EXPECT_EQ(ObjectiveText(), "Objective 1");
    // The spawn point gives the shark both its position and its heading, so both are compared,
    // with a tolerance for the rotation arithmetic.
    const tf::Transform& shark = Obj("shark")->GetTransform();
    EXPECT_NEAR(glm::distance(shark.Position(), tf::Vec3(3, -2, 7)), 0, 1e-4f);
    EXPECT_NEAR(shark.EulerAngles().y, 90, 1e-3f);
}

TEST_F(Driver, SkippingStartsPlayAtOnceAndTheDelayedStartNeverRuns) {
    Open(1, 1);
    Frames(5);
    // Skipping has to do by hand what the end of the cut-scene does: stop the player, switch
    // cameras and show the shark, all within the call and without waiting for a frame.
    TheDriver().SkipTimeLine();
    EXPECT_TRUE(Active("shark"));
    EXPECT_FALSE(Active("cut"));
    EXPECT_FALSE(Find<tf::CutscenePlayer>("cut")->IsPlaying());
    EXPECT_FALSE(Active("timelineCam"));
    TheDriver().SkipTimeLine();  // a second press once play runs
    // Twice the cut-scene's length passes, so a delayed start that was left pending would have
    // come due and added a second OnPlayerActivate to the list.
    Frames(static_cast<int>(2 * kCutsceneSeconds / kDt));
    EXPECT_EQ(ProbeLevel::Calls, (std::vector<std::string>{"l1.OnSceneLoad", "l1.OnPlayerActivate"}))
        << "play starts once per scene";
}

TEST_F(Driver, AnswersWhetherTheLevelIsTheLastAndWhetherItOpensANewOne) {
    struct Case {
        int selected, unlocked;
        bool last, opensNew;
    };
    // Levels count from 0, so index 4 is the last of five. A new one opens when the selected level
    // is not below LevelsUnlocked: 2 with 2 does, 1 with 2 does not, and 4 with 3 shows that
    // equality is not required. The two answers are independent, as the last level can give true
    // for both.
    const Case cases[] = {{0, 0, false, true}, {1, 2, false, false}, {2, 2, false, true},
                          {3, 4, false, false}, {4, 4, true, true},  {4, 3, true, true}};
    // The scene is opened once and the rows then change the stored progress under it, so both
    // questions must read GameData when asked and not a value kept from opening.
    Open(0, 0);
    for (const Case& c : cases) {
        GameData::Instance().CurrentMode().SelectedLevel = c.selected;
        GameData::Instance().CurrentMode().LevelsUnlocked = c.unlocked;
        EXPECT_EQ(TheDriver().IsLastLevel(), c.last) << "level " << c.selected;
        EXPECT_EQ(TheDriver().NewLevelUnlocked(), c.opensNew) << "level " << c.selected << ", unlocked " << c.unlocked;
    }
}

TEST_F(Driver, ALevelThatCannotBeOpenedLeavesTheSceneIdleWithTwoErrorLines) {
    struct Case {
        const char* what;
        int mode, level;
        std::string scene;
        const char* reason;
    };
    std::string noScript = SceneText();
    // Replaces the five characters of the quoted reference to level 3 with null, leaving the
    // level's object in the scene but its entry in the level list empty.
    noScript.replace(noScript.find("\"@l3\""), 5, "null");
    const Case cases[] = {
        {"level index 5", 0, 5, SceneText(), "level index 5"},
        {"mode without content", 1, 0, SceneText(), "m_ModeObject"},
        {"level object without script", 0, 3, noScript, "m_LevelData[3]"},
    };
    for (const Case& c : cases) {
        tf::LogCapture log;
        // The mode is set first because CurrentMode() depends on it; in the other order the level
        // would be written to the previously selected mode.
        GameData::Instance().SelectedMode = c.mode;
        GameData::Instance().CurrentMode().SelectedLevel = c.level;
        Write("GamePlay.json", c.scene);
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", 1);
        Frames(3);
        const auto& lines = log.Records();
        ASSERT_GE(lines.size(), 2u) << c.what;
        // Other lines may come before the driver's, so its fixed line is searched for. If it is
        // missing, the index stops at the size and the assertion below fails before anything is
        // read out of range.
        size_t at = 0;
        while (at < lines.size() && lines[at].message != "There's Something Wrong With The GamePlayHandler!!!") ++at;
        ASSERT_LT(at + 1, lines.size()) << c.what;
        EXPECT_EQ(lines[at].level, tf::LogLevel::Error);
        EXPECT_EQ(lines[at + 1].level, tf::LogLevel::Error);
        // The second line must directly follow the first and name the cause, so that a level
        // designer can tell a bad index from an empty reference.
        EXPECT_NE(lines[at + 1].message.find(c.reason), std::string::npos) << c.what << ": " << lines[at + 1].message;
        EXPECT_FALSE(Active("shark")) << c.what;
        EXPECT_FALSE(Active("playerCam")) << c.what;
        EXPECT_FALSE(Active("cut")) << c.what;
        // The list is not cleared between cases, so this also holds for the cases before: no level
        // script was called at any point.
        EXPECT_TRUE(ProbeLevel::Calls.empty()) << c.what;
    }
}

// A stored record that decodes keeps the player's progress even when it selects a level no scene
// has: the driver's guarded block reports it, nothing is set aside.
TEST_F(Driver, AStoredRecordSelectingNoLevelLoadsAndLeavesTheSceneIdle) {
    // In the last record mode 2 would be a usual index, but the record lists only two modes, so
    // the selection points past its own list.
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":5,"LevelsUnlocked":3,"IsUnlocked":true},{},{}]})", "level index 5"},
        {R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":-1,"LevelsUnlocked":3,"IsUnlocked":true},{},{}]})", "level index -1"},
        {R"({"SelectedMode":5,"GameplayModes":[{"LevelsUnlocked":3},{},{}]})", "mode index 5"},
        {R"({"SelectedMode":2,"GameplayModes":[{"LevelsUnlocked":3},{}]})", "names no game mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The record is stored in the encrypted form the game reads, and Unload drops the copy in
        // memory so that the next use of GameData loads it from the preferences.
        tf::Prefs::SetString("GameData_DATA_KEY", DataManagementX::DataEncryption::AESEncryption(c.json));
        GameData::Unload();
        ProbeLevel::Calls.clear();
        tf::LogCapture log;
        Write("GamePlay.json", SceneText());
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", 1);
        Frames(2);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, "There's Something Wrong With The GamePlayHandler!!!"), 1);
        EXPECT_EQ(log.Count(tf::LogLevel::Error, c.reason), 1);
        EXPECT_FALSE(Active("shark"));
        EXPECT_TRUE(ProbeLevel::Calls.empty());
        // Compared with a fresh parse of the same text, so a silent repair of the bad selection or
        // a reset to a new game would fail here.
        EXPECT_EQ(GameData::Instance(), GameData::FromJson(c.json)) << "the progress stays";
        EXPECT_FALSE(tf::Prefs::HasKey("GameData_DATA_KEY_UNREADABLE"));
    }
}

TEST_F(Driver, AnUnreadableRecordIsSetAsideAndANewGameOpensItsFirstLevel) {
    // This text does not decode, unlike the records in the test above. The driver then gets a new
    // game and opens level 0 without an error, while the old text is kept unchanged under a second
    // key.
    tf::Prefs::SetString("GameData_DATA_KEY", "not a record");
    GameData::Unload();
    tf::LogCapture log;
    Write("GamePlay.json", SceneText());
    runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", 1);
    Frames(1);
    EXPECT_EQ(log.Count("There's Something Wrong"), 0);
    EXPECT_EQ(ProbeLevel::Calls.front(), "l0.OnSceneLoad");
    EXPECT_TRUE(Active("shark"));
    EXPECT_EQ(tf::Prefs::GetString("GameData_DATA_KEY_UNREADABLE"), "not a record") << "the old record is kept";
}

TEST_F(Driver, MissingReferencesLeaveItInertWithOneLine) {
    tf::LogCapture log;
    Write("GamePlay.json", R"({"objects": [{"id": "alone", "components": [{"type": "GamePlayHandler"}]},
                                         {"id": "screens", "components": [{"type": "UIManager"}]},
                                         {"id": "refs", "components": [{"type": "LevelReferences"}]}]})");
    runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", 1);
    Frames(3);
    // The missing settings are gathered into one line, so an object with three empty references is
    // reported once and not three times.
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "GamePlayHandler on \"alone\": setting not set: PlayerObj PlayerCam TimelineCam"), 1);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "UIManager on \"screens\""), 1);
    EXPECT_EQ(log.Count("There's Something Wrong"), 0) << "no level is opened";
    auto* driver = Obj("alone")->GetComponent<GamePlayHandler>();
    // Calls on the inert driver and screens must return without touching the references they lack,
    // and ActivatePlayer must not activate a level.
    driver->SkipTimeLine();
    driver->ActivatePlayer(true, true);
    EXPECT_EQ(LevelReferences::Instance()->ActivatedLevel(), nullptr);
    auto* ui = Obj("screens")->GetComponent<UIManager>();
    ui->ActivateHud(true);
    ui->SetObjectiveText("x");
    ui->PauseBtn();
    ui->ResumeBtn();
    // These two come after ResumeBtn on purpose: the clock is checked at the end, and it is the
    // closing screens that must leave it stopped.
    ui->OpenFailPanel();
    ui->OpenLevelComplete(0);
    EXPECT_EQ(tf::Time::TimeScale(), 0) << "the screens still stop the clock without their panels";
}

TEST_F(Driver, EveryGameplayComponentAloneWithItsDefaultsRuns) {
    auto& r = tf::ComponentRegistry::Instance();
    // The level handlers are registered here so that the scene text below can name them; the other
    // types in the table are used without a registration in this test.
    r.Register<Level1Handler>();
    r.Register<Level2Handler>();
    r.Register<Level3Handler>();
    r.Register<Level4Handler>();
    r.Register<Level5Handler>();
    struct Case {
        const char* type;
        int errors;
    };
    // Only the driver and the screens report something when left with their defaults, with one
    // line each. The other types must run quietly, and a new gameplay component needs a row here.
    const Case cases[] = {{"GamePlayHandler", 1}, {"UIManager", 1},     {"LevelReferences", 0}, {"LevelModes", 0},
                          {"SharkStats", 0},      {"Level1Handler", 0}, {"Level2Handler", 0},   {"Level3Handler", 0},
                          {"Level4Handler", 0},   {"Level5Handler", 0}, {"ProbeLevel", 0}};
    for (const Case& c : cases) {
        tf::LogCapture log;
        Write("GamePlay.json", R"({"objects": [{"id": "alone", "components": [{"type": ")" + std::string(c.type) + R"("}]}]})");
        runtime->LoadSceneNow(tf::SceneFileFor("GamePlay"), "GamePlay", 1);
        // Several frames run so that a component's per-frame work is exercised without its
        // references, not just its loading.
        Frames(5);
        int errors = 0;
        for (const auto& line : log.Records())
            if (line.level == tf::LogLevel::Error) {
                ++errors;
                // An error has to name the object it comes from, or it could not be traced to a
                // place in the scene.
                EXPECT_NE(line.message.find("\"alone\""), std::string::npos) << c.type << ": " << line.message;
            }
        EXPECT_EQ(errors, c.errors) << c.type;
    }
}

}  // namespace
}  // namespace tftest
