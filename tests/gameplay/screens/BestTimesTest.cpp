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
        tf::Log::RemoveSink(m_Sink);
        tf::Prefs::Close();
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
    EXPECT_FALSE(BestTimes::Record(1, 2, 41.231f)) << "equal at the stored precision is no new best";
    EXPECT_TRUE(BestTimes::Record(1, 2, 30.5f));
    EXPECT_NEAR(*BestTimes::Best(1, 2), 30.5f, 1e-4);
    // Each level and mode on its own.
    EXPECT_FALSE(BestTimes::Best(1, 3));
    EXPECT_FALSE(BestTimes::Best(2, 2));
    EXPECT_TRUE(BestTimes::Record(2, 2, 60));
    EXPECT_NEAR(*BestTimes::Best(1, 2), 30.5f, 1e-4);
    EXPECT_EQ(tf::Prefs::GetString(BestTimes::Key),
              R"({"modes":[[null,null,null,null,null],[null,null,30.5,null,null],[null,null,60.0,null,null]]})");
    // Nonsense is not recorded.
    for (float bad : {0.0f, -3.0f, INFINITY, NAN}) EXPECT_FALSE(BestTimes::Record(0, 1, bad)) << bad;
    EXPECT_FALSE(BestTimes::Record(3, 0, 10));
    EXPECT_FALSE(BestTimes::Record(0, 5, 10));
    EXPECT_TRUE(logged.empty());
}

TEST_F(BestTimesTest, BadStoredEntriesAreNamedAndDroppedTheGoodOnesKept) {
    const struct {
        const char* stored;
        bool keepsGood;       // mode 0 level 1 = 12.5 survives
        const char* warning;  // part of the warning
    } cases[] = {
        {R"({"modes":[[null,12.5,"fast",-4,0]]})", true, "mode 0 level 2 is \"fast\""},
        {R"({"modes":[[null,12.5], 7]})", true, "mode 1 is not an array"},
        {R"({"modes":[[null,12.5,null,null,null,99]]})", true, ""},  // extra levels are ignored
        {R"({"times": []})", false, "has no \"modes\" array"},
        {R"({"modes": [[1,)", false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        logged.clear();
        tf::Prefs::SetString(BestTimes::Key, c.stored);
        const auto best = BestTimes::Best(0, 1);
        EXPECT_EQ(best.has_value(), c.keepsGood);
        if (best) {
            EXPECT_NEAR(*best, 12.5f, 1e-4);
        }
        if (*c.warning) {
            ASSERT_FALSE(logged.empty());
            EXPECT_NE(logged.front().find(c.warning), std::string::npos) << logged.front();
            EXPECT_NE(logged.front().find("BEST_TIMES"), std::string::npos) << logged.front();
        } else {
            EXPECT_TRUE(logged.empty());
        }
    }
    // A new record rewrites the key with the entries that were good.
    tf::Prefs::SetString(BestTimes::Key, R"({"modes":[[null,12.5,"fast"]]})");
    EXPECT_TRUE(BestTimes::Record(0, 2, 20));
    EXPECT_NEAR(*BestTimes::Best(0, 1), 12.5f, 1e-4);
    EXPECT_NEAR(*BestTimes::Best(0, 2), 20.0f, 1e-4);
}

TEST_F(BestTimesTest, StarsComeFromTheLevelDataThresholds) {
    TempDir assets;
    std::filesystem::create_directories(assets.Path() / "data");
    std::ofstream(assets.Path() / "data" / "LevelTimes.json")
        << R"({"modes": [[null, {"twoStars": 60, "threeStars": 30}, {"twoStars": 10, "threeStars": 20}, {"twoStars": 5}]]})";
    tf::Settings::SetAssetsDir(assets.Path());
    const struct {
        int level;
        float seconds;
        int stars;
    } cases[] = {{1, 29, 3}, {1, 30, 3}, {1, 31, 2}, {1, 60, 2}, {1, 61, 1}, {0, 5, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(BestTimes::Stars(0, c.level, c.seconds), c.stars) << c.level << " " << c.seconds;
    EXPECT_EQ(BestTimes::Stars(1, 1, 10), 0) << "a mode the file leaves out has no stars";
    // The two bad entries are named, once each for the run.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("modes[0][2]: \"threeStars\" must not be above \"twoStars\""), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("modes[0][3] needs \"twoStars\" and \"threeStars\""), std::string::npos) << logged[1];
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
    for (const auto& c : cases) EXPECT_EQ(BestTimes::Format(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tftest
