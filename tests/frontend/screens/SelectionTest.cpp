// The mode and level screens: what the record locks, what a press selects and marks, and where
// Next, Back and the back key lead.

#include "foundation/DataEncryption.h"
#include "foundation/GameData.h"
#include "frontend/LevelSelectionHandler.h"
#include "frontend/ModeSelectionHandler.h"
#include "platform/core/Log.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using Selection = ScreensFixture;

// Checks the mode and level screens against the progress record, by pressing entries and comparing
// a one-character-per-entry picture of the screen with the selection held in memory. The record is
// put in place before the screen opens, either directly through Override_Data or as encrypted JSON
// in the prefs, since the screen takes its locks from it. Next then carries the chosen mode to the
// level screen, which logs how many levels it opened. Ids are a kind and an index, so "level" and
// 3 give "level3".
std::string Id(const char* kind, int i) { return kind + std::to_string(i); }

/// Which entries are usable ('o') or locked ('-'), and which carries the mark ('*').
std::string Entries(const ScreensFixture& f, const char* kind, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The button's state decides what counts as usable, and the "Look" object must agree with
        // it, so a locked entry that still looks open is reported here.
        const bool usable = f.Get<tf::Button>(Id(kind, i)).IsInteractable();
        EXPECT_EQ(f.Active(Id(kind, i) + "Look"), usable) << Id(kind, i);
        // The mark is tested first and hides the lock state: with one open mode the picture is
        // "o--", and "*--" once it is pressed.
        out += f.Active(Id(kind, i) + "Selected") ? '*' : usable ? 'o' : '-';
    }
    return out;
}

TEST_F(Selection, ANewRecordOffersTheFirstModeAndItsFirstLevelOnly) {
    Open("ModeSelection");
    Frames(1);
    // The record already selects mode 0, yet nothing is marked: the mark appears with a press, not
    // from the stored choice.
    EXPECT_EQ(Entries(*this, "mode", 3), "o--");
    Press("mode1");
    EXPECT_EQ(Progress::Instance().SelectedMode, 0) << "a locked mode cannot be chosen";
    EXPECT_EQ(Entries(*this, "mode", 3), "o--");
    Press("mode0");
    EXPECT_EQ(Entries(*this, "mode", 3), "*--");

    // Opened before Next because the level screen logs its count as it starts.
    tf::LogCapture log;
    Press("next");
    Frames(1);
    EXPECT_EQ(Scene(), "LevelSelection");
    EXPECT_EQ(log.Count("1 Levels are Unlocked!"), 1);
    EXPECT_EQ(Entries(*this, "level", 5), "o----");
    Press("level3");
    EXPECT_EQ(Progress::Instance().CurrentMode().SelectedLevel, 0);
}

TEST_F(Selection, EachButtonSelectsItsOwnEntryOfTheChosenMode) {
    GameData open;
    for (auto& mode : open.GameplayModes) mode.IsUnlocked = true;
    open.GameplayModes[1].LevelsUnlocked = 2;
    open.GameplayModes[2].LevelsUnlocked = 4;
    open.GameplayModes[2].SelectedLevel = 4;
    Progress::Override_Data(open);
    // Read after the record is in place, so the comparison at the end sees just what the choices
    // might have written.
    const std::string stored = tf::Prefs::GetString("GameData_DATA_KEY");

    Open("ModeSelection");
    Frames(1);
    const struct {
        int mode;
        const char* marks;
    } modes[] = {{2, "oo*"}, {0, "*oo"}, {1, "o*o"}, {1, "o*o"}};
    for (const auto& c : modes) {
        Press(Id("mode", c.mode));
        EXPECT_EQ(Progress::Instance().SelectedMode, c.mode);
        EXPECT_EQ(Entries(*this, "mode", 3), c.marks);
    }
    tf::LogCapture log;
    Press("next");
    Frames(1);
    // LevelsUnlocked is the highest open index, so 2 opens levels 0, 1 and 2. Mode 2's value of 4
    // would have given 5 here.
    EXPECT_EQ(log.Count("3 Levels are Unlocked!"), 1) << "mode 1's own progress";
    EXPECT_EQ(Entries(*this, "level", 5), "ooo--");
    for (int level : {2, 0, 1}) {
        Press(Id("level", level));
        EXPECT_EQ(Progress::Instance().GameplayModes[1].SelectedLevel, level);
    }
    EXPECT_EQ(Entries(*this, "level", 5), "o*o--");
    EXPECT_EQ(Progress::Instance().GameplayModes[2].SelectedLevel, 4) << "other modes keep their choice";

    Press("next");
    Frames(1);
    EXPECT_EQ(Scene(), "Loading");
    EXPECT_EQ(tf::Prefs::GetString("GameData_DATA_KEY"), stored) << "choices stay in memory";
}

// A stored record may hold values outside the ranges: the screens bound them, the record stays.
TEST_F(Selection, StoredValuesOutsideTheRangesAreBoundedByTheScreens) {
    // The number of open levels is LevelsUnlocked + 1 held between 1 and 5: 5 would give 6 and
    // shows 5, -1 would give 0 and shows 1. A fourth mode entry is ignored, a missing third one
    // stays locked, and a selected mode outside the record leaves every level locked.
    const struct {
        std::string json;
        const char* modes;   // the mode screen as it opens
        const char* levels;  // the level screen after Next without a choice
        const char* logged;
    } cases[] = {
        {R"({"GameplayModes":[{"LevelsUnlocked":4},{},{}]})", "o--", "ooooo", "5 Levels are Unlocked!"},
        {R"({"GameplayModes":[{"LevelsUnlocked":5},{},{}]})", "o--", "ooooo", "5 Levels are Unlocked!"},
        {R"({"GameplayModes":[{"LevelsUnlocked":-1},{},{}]})", "o--", "o----", "1 Levels are Unlocked!"},
        {R"({"GameplayModes":[{"LevelsUnlocked":2},{},{},{"IsUnlocked":true}]})", "o--", "ooo--", "3 Levels are Unlocked!"},
        {R"({"GameplayModes":[{"LevelsUnlocked":1},{"IsUnlocked":true}]})", "oo-", "oo---", "2 Levels are Unlocked!"},
        {R"({"SelectedMode":5,"GameplayModes":[{"LevelsUnlocked":3},{},{}]})", "o--", "-----", "Mode 5 is not in the progress record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Restart unloads the progress and empties the store, so the screen's first read finds the
        // JSON written next and not the previous case's record.
        Restart();
        tf::Prefs::SetString("GameData_DATA_KEY", DataManagementX::DataEncryption::AESEncryption(c.json));
        Open("ModeSelection");
        Frames(1);
        EXPECT_EQ(Entries(*this, "mode", 3), c.modes);
        // A locked press changes nothing, so Next goes on with the mode the record itself names.
        Press("mode2");  // locked in every case
        tf::LogCapture log;
        Press("next");
        Frames(1);
        ASSERT_EQ(Scene(), "LevelSelection");
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_EQ(Entries(*this, "level", 5), c.levels);
        // Pressed from left to right, locked levels are ignored and the last open one keeps the
        // selection: "ooo--" ends on level 2.
        for (int level = 0; level < 5; ++level) Press(Id("level", level));
        const GameData expected = GameData::FromJson(c.json);
        const GameData& now = Progress::Instance();
        // The sizes must match before the loop indexes both lists. They also show that a record
        // with two or four modes is neither filled up nor cut.
        ASSERT_EQ(now.GameplayModes.size(), expected.GameplayModes.size());
        for (size_t m = 0; m < now.GameplayModes.size(); ++m)
            EXPECT_EQ(now.GameplayModes[m].LevelsUnlocked, expected.GameplayModes[m].LevelsUnlocked) << "mode " << m;
        // With SelectedMode 5 there is no current mode to ask, so that case skips the check.
        if (now.HasCurrentMode()) {
            // The last usable button holds the selection.
            EXPECT_EQ(now.CurrentMode().SelectedLevel, static_cast<int>(std::string(c.levels).rfind('o')));
        }
        EXPECT_FALSE(tf::Prefs::HasKey("GameData_DATA_KEY_UNREADABLE"));
    }
}

TEST_F(Selection, BackTheBackKeyAndTheGamepadGoOneScreenTowardTheMenuEnterGoesOn) {
    enum class Via { Button, BackKey, PadB, Enter };
    const struct {
        const char* from;
        Via via;
        const char* to;
    } cases[] = {{"LevelSelection", Via::Button, "ModeSelection"}, {"LevelSelection", Via::BackKey, "ModeSelection"},
                 {"ModeSelection", Via::Button, "MainMenu"},       {"ModeSelection", Via::PadB, "MainMenu"},
                 {"ModeSelection", Via::Enter, "LevelSelection"},  {"LevelSelection", Via::Enter, "Loading"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " via " + std::to_string(static_cast<int>(c.via)));
        Open(c.from);
        Frames(1);
        switch (c.via) {
            case Via::Button: Press("back"); break;
            case Via::BackKey: Back(); break;
            case Via::PadB:
            case Via::Enter:
                // The key is held for one frame and released into the shared frame below, which
                // also lets the scene change happen for the other ways.
                tf::Input::QueueKey(c.via == Via::PadB ? tf::Key::PadB : tf::Key::Enter, true);
                Frames(1);
                tf::Input::QueueKey(c.via == Via::PadB ? tf::Key::PadB : tf::Key::Enter, false);
                break;
        }
        Frames(1);
        EXPECT_EQ(Scene(), c.to);
    }
}

TEST_F(Selection, HandlersAloneReportTheirMissingButtonsAndStayInert) {
    // No scene is opened: the handlers sit on bare objects with no buttons assigned. The capture
    // starts first so that it catches errors from their creation as well as from the two frames.
    tf::LogCapture log;
    tf::CreateObject("modes").AddComponent<ModeSelectionHandler>();
    tf::CreateObject("levels").AddComponent<LevelSelectionHandler>();
    Frames(2);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "ModeSelectionHandler on \"modes\": setting not set: modesButton[0] "
                                             "modesButton[1] modesButton[2]"),
              1);
    EXPECT_EQ(log.Count(tf::LogLevel::Error, "LevelSelectionHandler on \"levels\": setting not set: levelButtons[0]"), 1);
    // The fixture unloaded the record, and it is still unloaded: a handler without its buttons
    // stops before it reads any progress.
    EXPECT_FALSE(Progress::IsLoaded());
}

}  // namespace
}  // namespace tftest
