// The main menu: its music across visits, the buttons' outside calls, the settings switches and
// the back key's quit question.

#include "audio/AudioManager.h"
#include "monetization/MonetizationConstants.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using MainMenu = ScreensFixture;

// Opens the shipped main menu, presses its buttons by touch and checks what comes out: the scene
// name, panels, labels, log lines, stored settings and the state of the music source. Each test
// opens the menu and runs one frame before it presses anything. Music fetches the source from the
// audio manager on each call, so no reference is held across a scene change or a Restart.
tf::AudioSource& Music() { return *AudioManager::Instance()->music_source; }

TEST_F(MainMenu, MenuMusicStartsOnceAndCarriesOnWhenComingBack) {
    Open("MainMenu");
    Frames(1);
    ASSERT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip()->Name(), "MainMenu");
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_TRUE(Music().Loop());
    Frames(100);
    const float before = Music().Time();
    ASSERT_GT(before, 1.5f);

    Press("play");
    Frames(1);
    EXPECT_EQ(Scene(), "ModeSelection");
    Press("back");
    Frames(1);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_TRUE(Music().IsPlaying());
    // The trip took six frames, 0.12 s, so a track begun anew would stand far below the 1.5 s
    // already passed.
    EXPECT_GT(Music().Time(), before) << "not restarted from the beginning";
}

TEST_F(MainMenu, ButtonsReachTheStoreThePolicyTheShareSheetAndQuit) {
    Open("MainMenu");
    Frames(1);
    tf::LogCapture log;
    Press("rateUs");
    Press("privacy");
    EXPECT_EQ(log.Count("application: open " + MonetizationConstants::RateUsLink()), 1);
    EXPECT_EQ(log.Count("application: open " + MonetizationConstants::PrivacyPolicyLink()), 1);

    Press("share");
    const auto shares = desktop->Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].title, "Share Via");
    EXPECT_EQ(shares[0].subject, " ");
    EXPECT_EQ(shares[0].text, MonetizationConstants::PrivacyPolicyLink());
    EXPECT_EQ(log.Count(tf::LogLevel::Warning, "Share Working!"), 1);

    // SetUp clears the flag, so this shows that none of the three buttons pressed so far asked to
    // quit.
    EXPECT_FALSE(tf::Application::IsQuitting());
    Press("exit");
    EXPECT_TRUE(tf::Application::IsQuitting());
}

TEST_F(MainMenu, TheBackKeyClosesAPanelElseAsksBeforeQuitting) {
    Open("MainMenu");
    Frames(1);
    Press("settings");
    EXPECT_TRUE(Active("settingsPanel"));
    // The open panel uses up the key: one press must not both close it and raise the quit
    // question.
    Back();
    EXPECT_FALSE(Active("settingsPanel"));
    EXPECT_FALSE(Active("quitPanel"));

    Back();
    EXPECT_TRUE(Active("quitPanel"));
    Back();
    EXPECT_FALSE(Active("quitPanel")) << "the key again means stay";
    // Each answer hides the question, so the key has to raise it again before the next answer is
    // tried.
    Back();
    Press("quitNo");
    EXPECT_FALSE(Active("quitPanel"));
    EXPECT_FALSE(tf::Application::IsQuitting());
    Back();
    Press("quitYes");
    EXPECT_TRUE(tf::Application::IsQuitting());
}

TEST_F(MainMenu, SettingsSwitchTheMusicAndEffectsAndStoreThem) {
    Open("MainMenu");
    Frames(1);
    Press("settings");
    EXPECT_EQ(Get<tf::Text>("musicToggleLabel").text, "Music: On");
    EXPECT_TRUE(Active("musicOn"));

    Press("musicToggle");
    EXPECT_FALSE(AudioManager::IsMusicOn);
    EXPECT_FALSE(Music().IsPlaying()) << "off means silent now, not only from the next track";
    // The empty default keeps a missing key apart from a stored "False".
    EXPECT_EQ(tf::Prefs::GetString(AudioManager::MUSIC_KEY, ""), "False");
    EXPECT_EQ(Get<tf::Text>("musicToggleLabel").text, "Music: Off");
    EXPECT_FALSE(Active("musicOn"));
    Press("musicToggle");
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(tf::Prefs::GetString(AudioManager::MUSIC_KEY, ""), "True");

    Press("sfxToggle");
    EXPECT_FALSE(AudioManager::IsSfxOn);
    EXPECT_EQ(tf::Prefs::GetString(AudioManager::SFX_KEY, ""), "False");
    EXPECT_EQ(Get<tf::Text>("sfxToggleLabel").text, "Effects: Off");

    // Switched off before the menu opens, the music stays off.
    Restart();
    // Restart emptied the store and set the switches back to true, so this entry alone says that
    // the music is off. It has to be written before the menu opens and reads it.
    tf::Prefs::SetString(AudioManager::MUSIC_KEY, "False");
    Open("MainMenu");
    Frames(2);
    EXPECT_FALSE(Music().IsPlaying());
}

}  // namespace
}  // namespace tftest
