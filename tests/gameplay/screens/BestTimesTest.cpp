// The best-time key and the level data's star thresholds: what is stored is read back, kept when
// slower, replaced when faster; bad stored entries and bad level data are named and dropped
// without losing the good ones.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/BestTimes.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

// Runs BestTimes against an in-memory preference store and collects what it logs, so a test can
// check the returned value, the JSON text left under the key and the exact messages. The fixture
// opens the store and attaches a log sink once the base runtime is up, and undoes both before the
// base goes down. One test plants damaged text under the key, and the star tests read either a
// data file of their own or the shipped one. The formatting test needs none of this and stands
// alone.
class BestTimesTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        tf::Prefs::OpenInMemory();
        m_Sink = tf::Log::AddSink([this](const tf::LogRecord& r) {
            if (r.level != tf::LogLevel::Info) logged.push_back(r.message);
        });
    }
    void TearDown() override {
        // The sink's lambda holds a pointer to this fixture, so it has to go first: a later log
        // line would otherwise write into a destroyed vector.
        tf::Log::RemoveSink(m_Sink);
        tf::Prefs::Close();
        // The assets directory is global, and the star test replaces it; left alone, the next test
        // would read that test's temporary folder.
        tf::Settings::SetAssetsDir(TIDEFANG_ASSETS_DIR);
        RuntimeFixture::TearDown();
    }
    std::vector<std::string> logged;

private:
    int m_Sink = 0;
};

TEST_F(BestTimesTest, TheFirstTimeIsStoredAFasterOneReplacesItASlowerOneDoesNot) {
    EXPECT_FALSE(BestTimes::Best(1, 2));
    EXPECT_TRUE(BestTimes::Record(1, 2, 41.234f));
    EXPECT_NEAR(*BestTimes::Best(1, 2), 41.23f, 1e-4);
    EXPECT_FALSE(BestTimes::Record(1, 2, 50));
    // 41.231 is below the 41.234 first passed in, but both round to 41.23, so the comparison is
    // made on hundredths and finds no gain.
    EXPECT_FALSE(BestTimes::Record(1, 2, 41.231f)) << "equal at the stored precision is no new best";
    EXPECT_TRUE(BestTimes::Record(1, 2, 30.5f));
    EXPECT_NEAR(*BestTimes::Best(1, 2), 30.5f, 1e-4);
    // Each level and mode on its own.
    EXPECT_FALSE(BestTimes::Best(1, 3));
    EXPECT_FALSE(BestTimes::Best(2, 2));
    EXPECT_TRUE(BestTimes::Record(2, 2, 60));
    EXPECT_NEAR(*BestTimes::Best(1, 2), 30.5f, 1e-4);
    // Modes and levels are array positions, so the untouched mode 0 is written as five nulls to
    // keep modes 1 and 2 in their places.
    EXPECT_EQ(tf::Prefs::GetString(BestTimes::Key),
              R"({"modes":[[null,null,null,null,null],[null,null,30.5,null,null],[null,null,60.0,null,null]]})");
    // Nonsense is not recorded.
    for (float bad : {0.0f, 0.04f, -3.0f, 4e5f, INFINITY, NAN}) EXPECT_FALSE(BestTimes::Record(0, 1, bad)) << bad;
    EXPECT_FALSE(BestTimes::Record(3, 0, 10));
    EXPECT_FALSE(BestTimes::Record(0, 5, 10));
    EXPECT_TRUE(logged.empty());
}

// Whatever one entry holds, the others stay: each bad one is warned about once, and the record
// that rewrites the key first keeps the text as it was under a key of its own.
TEST_F(BestTimesTest, BadStoredEntriesAreNamedOnceDroppedAndSetAsideTheGoodOnesKept) {
    // Puts the bad text at level 2, between good times at levels 1 and 3. The text before it is 21
    // characters long, so it starts at column 22, the column the 1e400 case expects.
    const auto around = [](const std::string& bad) { return R"({"modes":[[null,12.5,)" + bad + R"(,20]]})"; };
    const struct {
        // Not a char pointer: one case holds a NUL byte, which would cut a C string short.
        std::string stored;
        bool keepsGood;       // mode 0 levels 1 (12.5) and 3 (20) survive
        const char* warning;  // part of the one warning
    } cases[] = {
        {around(R"("fast")"), true, "mode 0 level 2 is \"fast\", not a number of seconds from 0.05 to 360000"},
        {around("-4"), true, "mode 0 level 2 is -4"},
        {around("0"), true, "mode 0 level 2 is 0,"},
        {around("0.04"), true, "mode 0 level 2 is 0.04,"},  // would show as 0:00.0
        // Numbers as a float would hold them: infinite, infinite, zero.
        {around("1e300"), true, "mode 0 level 2 is 1e+300"},
        {around("3.5e38"), true, "mode 0 level 2 is 3.5e+38"},
        {around("1e-50"), true, "mode 0 level 2 is 1e-50"},
        // Text that no JSON reader takes.
        {around("1e400"), true, "mode 0 level 2 cannot be read (a number out of range, line 1, column 22)"},
        {around("NaN"), true, "mode 0 level 2 cannot be read (not valid JSON"},
        {around("Infinity"), true, "mode 0 level 2 cannot be read (not valid JSON"},
        {around(std::string(300, '[') + std::string(300, ']')), true, "mode 0 level 2 cannot be read (nests arrays"},
        {around("\"\xff\xfe\""), true, "mode 0 level 2 cannot be read (not valid JSON"},
        {around("null") + std::string(1, '\0'), true, "BEST_TIMES: holds a NUL byte at line 1, column 32"},
        {R"({"modes": [[null, 12.5, null, 20)", true, "BEST_TIMES: not valid JSON at line 1, column 33"},
        {R"({"modes":[[null,12.5,null,20], 7]})", true, "mode 1 is not an array"},
        {R"({"modes":[[null,12.5,null,20,null,99]]})", true, ""},  // extra levels are ignored
        {R"({"times": []})", false, "has no \"modes\" array"},
    };
    const std::string aside = std::string(BestTimes::Key) + "_UNREADABLE";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        logged.clear();
        tf::Prefs::SetString(BestTimes::Key, c.stored);
        for (int look = 0; look < 2; ++look) {  // the panel's frame reads the key twice
            EXPECT_EQ(BestTimes::Best(0, 1).has_value(), c.keepsGood);
            EXPECT_EQ(BestTimes::Best(0, 3).has_value(), c.keepsGood);
        }
        // No case stores a mode 2, so this record forces the key to be rewritten while the good
        // times of mode 0 have to be carried over.
        ASSERT_TRUE(BestTimes::Record(2, 4, 30));
        if (c.keepsGood) {
            EXPECT_NEAR(*BestTimes::Best(0, 1), 12.5f, 1e-4);
            EXPECT_NEAR(*BestTimes::Best(0, 3), 20.0f, 1e-4);
        }
        EXPECT_NEAR(*BestTimes::Best(2, 4), 30.0f, 1e-4);
        EXPECT_FALSE(BestTimes::Best(0, 2));
        const std::string messages = [&] {
            std::string all;
            for (const auto& line : logged) all += line + "\n";
            return all;
        }();
        if (*c.warning) {
            ASSERT_FALSE(logged.empty());
            EXPECT_NE(logged.front().find(c.warning), std::string::npos) << logged.front();
            EXPECT_NE(logged.front().find("BEST_TIMES"), std::string::npos) << logged.front();
            // The search starts at offset 1 because the first message itself sits at 0; a match
            // further on is a repeat.
            EXPECT_EQ(messages.find(logged.front(), 1), std::string::npos) << "warned about twice:\n" << messages;
            EXPECT_EQ(tf::Prefs::GetString(aside), c.stored) << "the damaged text is kept";
            // The plain name is now taken, so the next damaged text would go under the one ending
            // in _2 and leave this copy intact.
            EXPECT_EQ(BestTimes::SetAsideKey(), aside + "_2");
        } else {
            EXPECT_TRUE(logged.empty()) << messages;
            EXPECT_FALSE(tf::Prefs::HasKey(aside));
        }
        // Frees both names, so the next case starts without a record and again finds the plain
        // set-aside name unused.
        if (tf::Prefs::HasKey(aside)) tf::Prefs::DeleteKey(aside);
        tf::Prefs::DeleteKey(BestTimes::Key);
    }
}

TEST_F(BestTimesTest, StarsComeFromTheLevelDataThresholds) {
    TempDir assets;
    std::filesystem::create_directories(assets.Path() / "data");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Stars reads it.
    std::ofstream(assets.Path() / "data" / "LevelTimes.json")
        << R"({"modes": [[null, {"twoStars": 60, "threeStars": 30}, {"twoStars": 10, "threeStars": 20}, {"twoStars": 5},)"
           R"( {"twoStars": 1e300, "threeStars": 1e-50}], 5, [null, {"twoStars": 60, "threeStars": 3.5e38}, 40]]})";
    tf::Settings::SetAssetsDir(assets.Path());
    const struct {
        int level;
        float seconds;
        int stars;
    } cases[] = {{1, 29, 3}, {1, 30, 3}, {1, 31, 2}, {1, 60, 2}, {1, 61, 1}, {0, 5, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}};
    // A time equal to a threshold still earns it: with 60 and 30, 30 s gives three stars, 31 and
    // 60 give two, 61 gives one. Level 0 is null and levels 2 to 4 have unusable entries, so they
    // rate 0, not 1.
    for (const auto& c : cases) EXPECT_EQ(BestTimes::Stars(0, c.level, c.seconds), c.stars) << c.level << " " << c.seconds;
    EXPECT_EQ(BestTimes::Stars(1, 1, 10), 0) << "a mode that is not an array has no stars";
    EXPECT_EQ(BestTimes::Stars(2, 1, 10), 0);
    EXPECT_EQ(BestTimes::Stars(2, 2, 10), 0);
    // Each bad entry is named, once for the run.
    const std::vector<std::string> errors = {
        "modes[0][2]: \"threeStars\" must not be above \"twoStars\"",
        "modes[0][3] needs \"threeStars\" in seconds",
        "modes[0][4]: \"twoStars\" is 1e+300, not seconds from 0.05 to 360000",
        "modes[0][4]: \"threeStars\" is 1e-50, not seconds",
        "modes[1] is 5, not an array of levels",
        "modes[2][1]: \"threeStars\" is 3.5e+38, not seconds",
        "modes[2][2] needs \"twoStars\" and \"threeStars\" in seconds (it is 40)",
    };
    // Fatal on a mismatch, since the loop below indexes both lists together. Level 4 adds two
    // messages, one for each of its bad values.
    ASSERT_EQ(logged.size(), errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_NE(logged[i].find(errors[i]), std::string::npos) << logged[i];
}

TEST_F(BestTimesTest, TheShippedLevelDataRatesEveryHuntingLevel) {
    for (int mode = 0; mode < BestTimes::ModeCount; ++mode) {
        EXPECT_FALSE(BestTimes::Thresholds(mode, 0)) << "the tutorial has no stars";
        for (int level = 1; level < 5; ++level) EXPECT_TRUE(BestTimes::Thresholds(mode, level)) << mode << " " << level;
    }
    EXPECT_TRUE(logged.empty());
}

TEST(BestTimesFormat, MinutesSecondsAndTenths) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0, "0:00.0"}, {9.74f, "0:09.7"}, {59.96f, "1:00.0"}, {65.3f, "1:05.3"}, {3599.9f, "59:59.9"}, {-2, "0:00.0"}};
    // Rounding to tenths comes before the split into minutes: 59.96 becomes 60.0 and prints as
    // 1:00.0, where splitting first would give 0:60.0. Negative times print as zero.
    for (const auto& c : cases) EXPECT_EQ(BestTimes::Format(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tftest
