/*
 * Checks the stored monetization flags, the once-per-version question and the store links against
 * a real preference file in a temporary directory. Each test starts with reset settings and an
 * open store, then looks at results in two ways: through the process-wide store that the code
 * under test uses, and through a second store opened on the same directory, which sees just what
 * has reached the disk. Closing and reopening the store stands for a new run, and a forked child
 * stands for a run that is cut short. Settings overrides supply the application version.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "monetization/MonetizationConstants.h"
#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/TempDir.h"

namespace {

using MC = MonetizationConstants;

// Settings and preferences are process-wide, so both are reset around each test. The directory
// belongs to the fixture object and so outlasts the store that TearDown closes.
class MonetizationConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tf::Settings::Reset();
        tf::Prefs::Open(m_Dir.Path());
    }
    void TearDown() override {
        tf::Prefs::Close();
        tf::Settings::Reset();
    }
    // Drops what the open store holds in memory and reads the directory again, as the next start
    // of the application would.
    void NewRun() {
        tf::Prefs::Close();
        tf::Prefs::Open(m_Dir.Path());
    }
    /// The file's view, through a store of its own.
    std::unique_ptr<tf::PrefsStore> OnDisk() const { return tf::PrefsStore::Open(m_Dir.Path()); }

    tftest::TempDir m_Dir;
};

TEST_F(MonetizationConstantsTest, KeysAreTheStoredFormat) {
    EXPECT_EQ(MC::URL_JSON_KEY, "URL_JSON_KEY");
    EXPECT_EQ(MC::ADMOB_LOGS_ENABLED, "ADMOB_LOGS_ENABLED");
    EXPECT_EQ(MC::ADS_REMOVED, "ADS_REMOVED");
    EXPECT_EQ(MC::POLICY_ACCEPTED, "POLICY_ACCEPTED");
    EXPECT_EQ(MC::PERSONALIZED_ADS, "PERSONALIZED_ADS");
    EXPECT_EQ(MC::IS_NEWER_VERSION, "IS_NEWER_VERSION");
}

TEST_F(MonetizationConstantsTest, AFreshStoreReadsEveryFlagAsFalse) {
    EXPECT_FALSE(MC::RemoveAds());
    EXPECT_FALSE(MC::PolicyAccepted());
    EXPECT_FALSE(MC::PersonalizedAds());
    EXPECT_TRUE(tf::Prefs::Store().Entries().empty()) << "reading stores nothing";
}

TEST_F(MonetizationConstantsTest, OnlyAStoredOneReadsAsTrue) {
    const struct {
        long long stored;
        bool expected;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {0x100000001LL, false}};
    // 0x100000001 has 1 in its low 32 bits, so a reader that narrowed the stored value to 32 bits
    // before comparing would take it for true. The values 2 and -1 rule out a plain test for
    // non-zero.
    for (const auto& c : cases) {
        tf::Prefs::SetInt(MC::PERSONALIZED_ADS, c.stored);
        tf::Prefs::SetInt(MC::ADS_REMOVED, c.stored);
        tf::Prefs::SetInt(MC::POLICY_ACCEPTED, c.stored);
        EXPECT_EQ(MC::PersonalizedAds(), c.expected) << c.stored;
        EXPECT_EQ(MC::RemoveAds(), c.expected) << c.stored;
        EXPECT_EQ(MC::PolicyAccepted(), c.expected) << c.stored;
    }
    // Replaces the integer under the same key, left at 0x100000001 by the last row, with a value
    // of another type.
    tf::Prefs::SetString(MC::PERSONALIZED_ADS, "1");  // text, not the integer 1
    EXPECT_FALSE(MC::PersonalizedAds());
}

TEST_F(MonetizationConstantsTest, SettersStoreOneOrZeroAndSaveAtOnce) {
    MC::SetRemoveAds(true);
    MC::SetPolicyAccepted(true);
    MC::SetPersonalizedAds(false);
    // Nothing may be left waiting for a later save, since the application can be ended at any
    // moment.
    EXPECT_FALSE(tf::Prefs::Store().HasPendingChanges());
    auto disk = OnDisk();
    // The fallback of -1 tells a key that is absent from one stored as 0; with a fallback of 0 the
    // false flag below would pass even if it had not been written.
    EXPECT_EQ(disk->GetInt(MC::ADS_REMOVED, -1), 1);
    EXPECT_EQ(disk->GetInt(MC::POLICY_ACCEPTED, -1), 1);
    EXPECT_EQ(disk->GetInt(MC::PERSONALIZED_ADS, -1), 0);

    MC::SetRemoveAds(false);
    EXPECT_EQ(OnDisk()->GetInt(MC::ADS_REMOVED, -1), 0);
    EXPECT_FALSE(MC::RemoveAds());
}

TEST_F(MonetizationConstantsTest, AFlagSetInOneProcessIsSeenByTheNext) {
    // The child gets a copy of the parent's memory, so what it sets can reach the parent through
    // the file alone.
    const pid_t child = fork();
    if (child == 0) {
        // A run that ends abruptly, without closing the store: the setter's own save must do.
        tf::Prefs::Open(m_Dir.Path());
        MC::SetPersonalizedAds(true);
        MC::SetPolicyAccepted(true);
        // _exit skips destructors and exit handlers. A normal exit could run clean-up that saves
        // the store, and returning would carry on with the tests in a second process.
        _exit(0);
    }
    int status = 0;
    // Waits for the child to end, so its writes are finished before the file is read. An assertion
    // failure or crash there shows up in the status.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The parent opened its store before the child wrote, so it has to be reopened to see the new
    // values.
    NewRun();
    EXPECT_TRUE(MC::PersonalizedAds());
    EXPECT_TRUE(MC::PolicyAccepted());
    EXPECT_FALSE(MC::RemoveAds());
}

TEST_F(MonetizationConstantsTest, IsNewVersionIsTrueOncePerVersion) {
    // The override takes the value as settings text, so a string needs its own quotes inside the
    // literal.
    tf::Settings::Override("application", "version", "\"1.0\"");
    // The first call finds no stored version, answers true and stores "1.0"; the second finds
    // "1.0" equal to the current version and answers false. Asking therefore changes the state,
    // and the order of these calls matters.
    EXPECT_TRUE(MC::IsNewVersion());
    EXPECT_FALSE(MC::IsNewVersion());
    EXPECT_EQ(OnDisk()->GetString(MC::IS_NEWER_VERSION), "1.0");

    NewRun();
    EXPECT_FALSE(MC::IsNewVersion()) << "the seen version outlasts the run";

    tf::Settings::Override("application", "version", "\"2.0\"");
    EXPECT_TRUE(MC::IsNewVersion());
    EXPECT_FALSE(MC::IsNewVersion());
    EXPECT_EQ(OnDisk()->GetString(MC::IS_NEWER_VERSION), "2.0");

    tf::Settings::Override("application", "version", "\"1.0\"");  // a downgrade is a change too
    // The stored "2.0" differs from "1.0". The comparison is for inequality, not for which version
    // is higher.
    EXPECT_TRUE(MC::IsNewVersion());
}

TEST_F(MonetizationConstantsTest, VersionAndFlagsDoNotDisturbEachOther) {
    MC::SetPersonalizedAds(true);
    // No version is overridden here, so the test works with whatever the settings give; it relies
    // just on the fresh store having none recorded.
    EXPECT_TRUE(MC::IsNewVersion());
    EXPECT_TRUE(MC::PersonalizedAds());
    const std::string seen = tf::Prefs::GetString(MC::IS_NEWER_VERSION);
    MC::SetPersonalizedAds(false);
    EXPECT_EQ(tf::Prefs::GetString(MC::IS_NEWER_VERSION), seen);
    EXPECT_FALSE(MC::IsNewVersion());
}

TEST_F(MonetizationConstantsTest, LinksComeFromSettingsAndThePackageIdentifier) {
    const std::string rate = MC::RateUsLink();
    const std::string tail = "/store/apps/details?id=" + tf::Application::PackageIdentifier();
    // Guards the subtraction below: the sizes are unsigned, so a link shorter than the tail would
    // wrap round to a huge offset and substr would throw.
    ASSERT_GE(rate.size(), tail.size());
    EXPECT_EQ(rate.substr(rate.size() - tail.size()), tail);
    EXPECT_EQ(rate, "https://" + tf::Settings::GetString("monetization", "storeHost", "?") + tail);
    EXPECT_EQ(MC::PrivacyPolicyLink(), tf::Settings::GetString("monetization", "privacyPolicyLink", "?"));
    EXPECT_TRUE(MC::PrivacyPolicyLink().starts_with("https://"));
    // Compares addresses, not text: both calls must return a reference to the same string. A link
    // that is formed once does not follow later changes to the settings.
    EXPECT_EQ(&MC::RateUsLink(), &MC::RateUsLink()) << "formed once per process";
}

}  // namespace
