/*
 * Calls ProgressCommand directly with arguments and string streams, then checks the exit code,
 * both outputs and the entry left in the preferences folder. Exit code 0 means success, 1 a record
 * or file that cannot be used, and 2 bad usage. The record goes to the first stream, log and error
 * lines to the second. Commands within a test share one folder through --data-dir, so each picks
 * up what the one before it saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/ProgressCommand.h"
#include "foundation/DataEncryption.h"
#include "foundation/ProgressFixture.h"
#include "support/DeviceNodes.h"

namespace {

using tftest::NewRecordJson;
using tftest::NewRecordStored;
using tftest::ProgressKey;

struct CommandRun {
    int code;
    std::string out, err;
};

// This function is not the record type other tests call Progress; that alias is not brought into
// this file. New streams for each call keep one run's output out of the next.
CommandRun Progress(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = ProgressCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class ProgressCommandTest : public ::testing::Test {
protected:
    std::string Dir() const { return m_Dir.Path().string(); }
    // Opens a new store each time, so it sees what was saved to disk. The fallback text tells a
    // missing entry from one that holds empty text.
    std::string Stored() const { return tf::PrefsStore::Open(m_Dir.Path())->GetString(ProgressKey, "<none>"); }
    std::string WriteRecord(const std::string& text) {
        // The counter gives each record its own file, record0.json and then record1.json, so a
        // later one never overwrites an earlier one within a test.
        const auto path = m_Dir.Path() / ("record" + std::to_string(m_Files++) + ".json");
        tftest::WriteFile(path, text);
        return path.string();
    }
    tftest::TempDir m_Dir;
    int m_Files = 0;
};

TEST_F(ProgressCommandTest, ShowCreatesTheRecordOnFirstUseAndLoadsItLater) {
    const CommandRun first = Progress({"show", "--data-dir", Dir()});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, std::string(NewRecordJson) + "\n");
    EXPECT_NE(first.err.find("GameData_DATA_KEY _______ Not Found!"), std::string::npos);
    EXPECT_EQ(Stored(), NewRecordStored);

    const CommandRun second = Progress({"show", "--data-dir", Dir()});
    // The output is the same as before, so the log line is what tells a loaded record from one
    // created anew.
    EXPECT_EQ(second.out, first.out);
    EXPECT_NE(second.err.find("GameData_DATA_KEY _______ Loaded"), std::string::npos);
}

TEST_F(ProgressCommandTest, OverrideReplacesTheRecordOnlyWithAValidOne) {
    const std::string open =
        R"({"SelectedMode":2,"GameplayModes":[{"LevelsUnlocked":4},{"IsUnlocked":true},{"IsUnlocked":true}]})";
    const CommandRun replaced = Progress({"override", WriteRecord(open), "--data-dir", Dir()});
    ASSERT_EQ(replaced.code, 0) << replaced.err;
    const std::string shown = Progress({"show", "--data-dir", Dir()}).out;
    EXPECT_EQ(shown, replaced.out);
    // Records are compared and not texts, because the input leaves members out while the output
    // spells out each one and adds CurrentMode.
    EXPECT_EQ(GameData::FromJson(shown), GameData::FromJson(open));

    const std::string before = Stored();
    // The first three are well-formed JSON that breaks a range: mode 7 of three, 5 unlocked levels
    // where 4 is accepted above, and four modes. The last two are no JSON at all. Both kinds must
    // give the same message and leave the store alone.
    const std::string outside[] = {"{\"SelectedMode\":7}", R"({"GameplayModes":[{"LevelsUnlocked":5},{},{}]})",
                                   R"({"GameplayModes":[{},{},{},{}]})", "garbage", ""};
    for (const std::string& bad : outside) {
        const CommandRun r = Progress({"override", WriteRecord(bad), "--data-dir", Dir()});
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("is not a valid record"), std::string::npos) << r.err;
        EXPECT_EQ(Stored(), before) << bad;
    }
    EXPECT_EQ(Progress({"override", (m_Dir.Path() / "missing.json").string(), "--data-dir", Dir()}).code, 1);
    EXPECT_EQ(Stored(), before);
}

// A file from outside is read up to a record's size, never without end.
TEST_F(ProgressCommandTest, AnEndlessFileIsReadOnlyUpToARecordsSize) {
    // Puts a record in place first, so that the check for an unchanged store compares real text.
    ASSERT_EQ(Progress({"show", "--data-dir", Dir()}).code, 0);
    const std::string before = Stored();
    // The device gives bytes without end, so a read that waited for the end of the file would
    // never return. The test is skipped where such a device cannot be had.
    TF_DEVICE_OR_SKIP(zero, m_Dir.Path(), "zero", tftest::Device::Zero);
    const CommandRun endless = Progress({"override", zero.string(), "--data-dir", Dir()});
    EXPECT_EQ(endless.code, 1);
    EXPECT_NE(endless.err.find(zero.string() + " is larger than 64 KiB"), std::string::npos) << endless.err;
    EXPECT_EQ(Stored(), before);
}

TEST_F(ProgressCommandTest, AnUndecodableRecordIsReportedAndLeftInPlace) {
    {
        // The block ends the life of this store before the command opens the same folder.
        auto store = tf::PrefsStore::Open(m_Dir.Path());
        store->SetString(ProgressKey, "not base64");
        store->Save();
    }
    const CommandRun r = Progress({"show", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    // The command leaves the entry where it is, whereas Progress::Instance would move it aside and
    // start a new record.
    EXPECT_EQ(Stored(), "not base64");
}

TEST_F(ProgressCommandTest, ShowShowsARecordOutsideTheRanges) {
    // LevelsUnlocked 5 would be refused by an override, yet show prints it. The text has its
    // members in the order ToJson writes them, so the output can be compared with it character by
    // character.
    const std::string json = R"({"SelectedMode":0,"GameplayModes":[{"SelectedLevel":0,"LevelsUnlocked":5,"IsUnlocked":true},)"
                             R"({"SelectedLevel":0,"LevelsUnlocked":0,"IsUnlocked":false},{"SelectedLevel":0,"LevelsUnlocked":0,)"
                             R"("IsUnlocked":false}],"CurrentMode":{"SelectedLevel":0,"LevelsUnlocked":5,"IsUnlocked":true}})";
    const std::string stored = DataManagementX::DataEncryption::AESEncryption(json);
    {
        auto store = tf::PrefsStore::Open(m_Dir.Path());
        store->SetString(ProgressKey, stored);
        store->Save();
    }
    const CommandRun r = Progress({"show", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, json + "\n");
    EXPECT_EQ(Stored(), stored);
}

TEST_F(ProgressCommandTest, BadUsageIsExitCode2WithOneLine) {
    // None of these gives a data folder, so the arguments have to be refused on their own, before
    // a store matters.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"shw"}, {"show", "x"}, {"override"}, {"override", "a", "b"}, {"show", "--data-dir"}, {"show", "--force"},
    };
    for (const auto& args : cases) {
        const CommandRun r = Progress(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        // Counting line ends keeps the error to a single line, with no longer help text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("progress: ")) << r.err;
    }
}

}  // namespace
