/*
 * Checks how GameData is written as JSON and read back, and which records count as valid. There
 * are two levels of refusal: FromJson throws only for text that is malformed or has a wrong type,
 * while Validate refuses values outside the ranges. CurrentMode is no separate data but the entry
 * of GameplayModes that SelectedMode names, so the order of members in the text decides where its
 * values go. The larger tests are tables that pair a JSON text with a record built by Make.
 */
#include <gtest/gtest.h>

#include "foundation/GameData.h"

namespace {

using DataManagementX::RecordError;

// Each triple is SelectedLevel, LevelsUnlocked and IsUnlocked, the last as 0 or 1. The list is
// cleared first because a new GameData already has three entries, which would otherwise stay in
// front of the given ones.
GameData Make(int selectedMode, std::vector<std::array<int, 3>> modes) {
    GameData data;
    data.SelectedMode = selectedMode;
    data.GameplayModes.clear();
    for (const auto& m : modes) {
        GameModes mode(m[2] != 0);
        mode.SelectedLevel = m[0];
        mode.LevelsUnlocked = m[1];
        data.GameplayModes.push_back(mode);
    }
    return data;
}

TEST(GameData, ANewRecordHasOnlyTheFirstModeAndLevelOpen) {
    const GameData data;
    EXPECT_EQ(data, Make(0, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}}));
    // Comparing addresses shows that CurrentMode refers into the list, so a write through it
    // changes the entry itself.
    EXPECT_EQ(&data.CurrentMode(), &data.GameplayModes[0]);
}

TEST(GameData, WritesCurrentModeAsACopyOfTheSelectedEntry) {
    const GameData data = Make(1, {{0, 0, 1}, {3, 4, 1}, {0, 0, 0}});
    // The whole text is compared because member order matters: CurrentMode comes last, so on
    // reading it lands after SelectedMode and GameplayModes have been applied.
    EXPECT_EQ(data.ToJson(),
              R"({"SelectedMode":1,"GameplayModes":[{"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":true},)"
              R"({"SelectedLevel":3,"LevelsUnlocked":4,"IsUnlocked":true},{"SelectedLevel":0,"LevelsUnlocked":0,)"
              R"("IsUnlocked":false}],"CurrentMode":{"SelectedLevel":3,"LevelsUnlocked":4,"IsUnlocked":true}})");
}

TEST(GameData, ReadingAppliesMembersInTheirOrder) {
    // The three entries differ from one another and the first two from a new record's, so a case
    // shows which entry was written and which was kept.
    const std::string modes =
        R"("GameplayModes":[{"SelectedLevel":1,"LevelsUnlocked":1,"IsUnlocked":true},)"
        R"({"SelectedLevel":2,"LevelsUnlocked":2,"IsUnlocked":false},{"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":false}])";
    // Members take effect as they are met. With CurrentMode before SelectedMode, the selection is
    // still 0 when LevelsUnlocked 4 arrives, so entry 0 becomes {0, 4, 1}, and only then does
    // SelectedMode turn to 2. In the same way a later GameplayModes replaces the 4 with its own
    // first entry.
    const struct {
        const char* name;
        std::string json;
        GameData expected;
    } cases[] = {
        {"empty object keeps a new record", "{}", GameData()},
        {"CurrentMode lands on the entry SelectedMode names",
         R"({"SelectedMode":1,)" + modes + R"(,"CurrentMode":{"SelectedLevel":4,"LevelsUnlocked":3,"IsUnlocked":true}})",
         Make(1, {{1, 1, 1}, {4, 3, 1}, {0, 0, 0}})},
        {"CurrentMode before SelectedMode lands on mode 0",
         R"({"CurrentMode":{"LevelsUnlocked":4},"SelectedMode":2})", Make(2, {{0, 4, 1}, {0, 0, 0}, {0, 0, 0}})},
        {"GameplayModes after CurrentMode replaces what it wrote",
         R"({"CurrentMode":{"LevelsUnlocked":4},)" + modes + "}", Make(0, {{1, 1, 1}, {2, 2, 0}, {0, 0, 0}})},
        {"CurrentMode applies only the members it has",
         R"({"SelectedMode":1,)" + modes + R"(,"CurrentMode":{"IsUnlocked":true}})",
         Make(1, {{1, 1, 1}, {2, 2, 1}, {0, 0, 0}})},
        {"missing members of an entry keep the new record's entry",
         R"({"GameplayModes":[{"LevelsUnlocked":2},{},{"IsUnlocked":true}]})", Make(0, {{0, 2, 1}, {0, 0, 0}, {0, 0, 1}})},
        {"unknown members are ignored",
         R"({"Coins":99,"SelectedMode":1,"Extra":{"SelectedMode":2},"GameplayModes":[{"Stars":3},{},{}]})",
         Make(1, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
        {"whitespace is fine", " {\n \"SelectedMode\" : 2 \n} ", Make(2, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameData::FromJson(c.json), c.expected) << c.json;
    }
}

TEST(GameData, ReadingRefusesWhatIsNotAValidRecord) {
    // The large numbers must be refused and not cut down to an int: 4294967296 is 2 to the power
    // 32 and would wrap to 0, a valid mode, and 18446744073709551615 would wrap to -1. 2147483648
    // is one more than a 32-bit int can hold. One bad entry in the list refuses the whole record.
    const std::string_view bad[] = {
        "",
        "not json",
        R"({"SelectedMode":0)",
        "[]",
        "null",
        R"({"SelectedMode":"1"})",
        R"({"SelectedMode":1.5})",
        R"({"SelectedMode":true})",
        R"({"SelectedMode":4294967296})",
        R"({"SelectedMode":18446744073709551615})",
        R"({"GameplayModes":{}})",
        R"({"GameplayModes":[{},{},7]})",
        R"({"GameplayModes":[{"IsUnlocked":1},{},{}]})",
        R"({"GameplayModes":[{"LevelsUnlocked":2147483648},{},{}]})",
        R"({"CurrentMode":[]})",
        R"({"SelectedMode":5,"CurrentMode":{"SelectedLevel":"x"}})",  // no entry to land on, still typed
    };
    for (std::string_view json : bad) EXPECT_THROW(GameData::FromJson(json), RecordError) << json;
}

// Only text that is not a record fails a read: values outside the ranges load as they are (the
// screens bound them), and an override is what refuses them.
TEST(GameData, ValuesOutsideTheRangesLoadAsTheyAre) {
    // Each case breaks one or more of the rules Validate keeps: exactly three modes, a
    // SelectedMode that names one of them, and level values that are neither negative nor as high
    // as 5. In the last case SelectedMode 1 is past the single entry, so the 4 in CurrentMode is
    // dropped and the entry keeps its 2.
    const struct {
        std::string json;
        GameData expected;
    } cases[] = {
        {R"({"SelectedMode":3})", Make(3, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
        {R"({"SelectedMode":-1})", Make(-1, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
        {R"({"GameplayModes":[{"SelectedLevel":5},{},{}]})", Make(0, {{5, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
        {R"({"GameplayModes":[{"LevelsUnlocked":5},{},{}]})", Make(0, {{0, 5, 1}, {0, 0, 0}, {0, 0, 0}})},
        {R"({"GameplayModes":[{"LevelsUnlocked":-1},{},{}]})", Make(0, {{0, -1, 1}, {0, 0, 0}, {0, 0, 0}})},
        {R"({"GameplayModes":[{},{},{},{"IsUnlocked":true}]})", Make(0, {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}})},
        {R"({"GameplayModes":[{},{}]})", Make(0, {{0, 0, 1}, {0, 0, 0}})},
        {R"({"CurrentMode":{"SelectedLevel":9}})", Make(0, {{9, 0, 1}, {0, 0, 0}, {0, 0, 0}})},
        // SelectedMode names no entry: CurrentMode has nowhere to land, and the rest stays
        {R"({"SelectedMode":1,"GameplayModes":[{"LevelsUnlocked":2}],"CurrentMode":{"LevelsUnlocked":4}})",
         Make(1, {{0, 2, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const GameData data = GameData::FromJson(c.json);
        EXPECT_EQ(data, c.expected);
        EXPECT_THROW(data.Validate(), RecordError);
        // What the game writes back reads back the same.
        EXPECT_EQ(GameData::FromJson(data.ToJson()), data) << data.ToJson();
    }
}

TEST(GameData, CurrentModeOutsideTheModesThrowsInsteadOfReadingPastThem) {
    GameData data;
    // These are the nearest values on either side of the valid indexes 0 to 2.
    for (int mode : {3, -1}) {
        data.SelectedMode = mode;
        EXPECT_FALSE(data.HasCurrentMode());
        // A caller that can go on without a mode asks for the pointer and tests it for null;
        // CurrentMode returns a reference and so has to throw.
        EXPECT_EQ(data.FindCurrentMode(), nullptr);
        EXPECT_THROW(data.CurrentMode(), std::out_of_range);
        EXPECT_THROW(data.Validate(), RecordError);
        // The member is left out when no entry is selected, which lets such a record be written
        // and read back without a change.
        EXPECT_EQ(data.ToJson().find("CurrentMode"), std::string::npos);
    }
}

}  // namespace
