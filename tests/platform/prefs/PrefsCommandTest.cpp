/*
 * Runs the preferences command in-process and checks its exit code and both output streams. The
 * fixture saves a small store into a temporary folder, and the command opens that folder by path,
 * so values travel through the file on disk. Exit code 1 means that a key or a usable store was
 * not found, while 2 means the arguments were wrong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/PrefsCommand.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace {

struct CommandRun {
    int code;
    std::string out, err;
};

CommandRun Prefs(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = PrefsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = tf::PrefsStore::Open(m_Dir.Path());
        store->SetInt("ADS_REMOVED", 1);
        store->SetString("MUSIC_KEY", "True");
        // Holds quotes and a line break, so a listing that fails to escape them would spread this
        // entry over two lines.
        store->SetString("URL_JSON_KEY", "{\"UpdatePending\":false}\nline two");
        // The command opens its own store from the folder, so the values must be on disk before a
        // test runs.
        store->Save();
    }
    std::string Dir() const { return m_Dir.Path().string(); }
    tftest::TempDir m_Dir;
};

TEST_F(PrefsCommandTest, ListPrintsEveryEntryOnePerLineInKeyOrder) {
    const CommandRun r = Prefs({"list", "--data-dir", Dir()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "\"ADS_REMOVED\" = 1\n"
              "\"MUSIC_KEY\" = \"True\"\n"
              "\"URL_JSON_KEY\" = \"{\\\"UpdatePending\\\":false}\\nline two\"\n");
    // The option may also stand before the command word, with identical output.
    EXPECT_EQ(Prefs({"--data-dir", Dir(), "list"}).out, r.out);
}

TEST_F(PrefsCommandTest, GetPrintsOneRawValue) {
    // Unlike list, get prints text without quotes, so a script can use the value as it is.
    EXPECT_EQ(Prefs({"get", "ADS_REMOVED", "--data-dir", Dir()}).out, "1\n");
    EXPECT_EQ(Prefs({"get", "MUSIC_KEY", "--data-dir", Dir()}).out, "True\n");
    const CommandRun missing = Prefs({"get", "NOPE", "--data-dir", Dir()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "prefs: no entry NOPE\n");
}

TEST_F(PrefsCommandTest, BadUsageIsExitCode2WithOneLine) {
    // Each row pairs arguments with the exact message expected between the prefs: prefix and the
    // usage hint. An empty folder name gets the same answer as a missing one.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{}, "missing command"},
        {{"lst"}, "unknown command lst"},
        {{"list", "extra"}, "list takes no arguments"},
        {{"get"}, "get needs exactly one KEY"},
        {{"get", "A", "B"}, "get needs exactly one KEY"},
        {{"list", "--data-dir"}, "--data-dir needs a folder"},
        {{"list", "--data-dir", ""}, "--data-dir needs a folder"},
        {{"list", "--verbose"}, "unknown option --verbose"},
        {{"list", "--data-dir", "a", "--data-dir", "b"}, "--data-dir given twice"},
    };
    for (const auto& c : cases) {
        const CommandRun r = Prefs(c.args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(c.args);
        EXPECT_TRUE(r.out.empty());
        // Counting line breaks keeps the message and its usage hint together on a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("prefs: " + c.says + " (usage: ")) << r.err;
    }
}

TEST_F(PrefsCommandTest, MissingOrUnusableStoresFailWithoutBeingCreatedOrChanged) {
    const auto empty = m_Dir.Path() / "empty";
    const CommandRun missing = Prefs({"list", "--data-dir", empty.string()});
    EXPECT_EQ(missing.code, 1);
    // Listing a folder that does not exist must fail without creating it.
    EXPECT_FALSE(std::filesystem::exists(empty));

    std::filesystem::create_directories(empty);
    tftest::WriteFile(empty / tf::PrefsStore::FileName, "not a database");
    EXPECT_EQ(Prefs({"list", "--data-dir", empty.string()}).code, 1);
    // The unreadable file has to keep its exact content, so a look at a damaged store neither
    // resets nor replaces it.
    EXPECT_EQ(tftest::ReadFile(empty / tf::PrefsStore::FileName), "not a database");
}

}  // namespace
