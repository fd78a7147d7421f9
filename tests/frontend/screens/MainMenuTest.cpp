// The main menu: its music across visits, the buttons' outside calls (and the toast when nothing
// can open an address), the settings switches, the back key's quit question, and the keys that
// the open panels keep from the menu under them.

#include "audio/AudioManager.h"
#include "monetization/MonetizationConstants.h"
#include "platform/ads/AdOverlay.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using MainMenu = ScreensFixture;

// Drives the main menu as a player does, with touches, keys and the back key, then reads the
// outcome from the active scene, panel visibility, stored prefs, the log and the fixture's ad and
// Android doubles. The tests open a scene and run a frame before pressing anything or reading the
// music source through this helper. Settings and prefs that must differ from the fixture's
// defaults are set between Restart and Open, because Restart wipes them and the scene reads them
// as it starts.
tf::AudioSource& Music() { return *AudioManager::Instance()->music_source; }

TEST_F(MainMenu, MenuMusicStartsOnceAndCarriesOnWhenComingBack) {
    Open("MainMenu");
    Frames(1);
    ASSERT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip()->Name(), "MainMenu");
    EXPECT_EQ(Music().Volume(), 1.0f);
    EXPECT_TRUE(Music().Loop());
    // A hundred frames take the clip past 1.5 s. The trip to the mode screen and back lasts six
    // frames, so a track restarted on the way would read far below `before`.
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
    EXPECT_GT(Music().Time(), before) << "not restarted from the beginning";
}

TEST_F(MainMenu, ButtonsReachTheStoreThePolicyTheShareSheetAndQuit) {
    Open("MainMenu");
    Frames(1);
    // The capture opens before the presses, so each link's count of 1 means one press opened it
    // once.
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

    // Checked before the press so that the quit can come from nothing else. This button quits at
    // once, while the back key asks first.
    EXPECT_FALSE(tf::Application::IsQuitting());
    Press("exit");
    EXPECT_TRUE(tf::Application::IsQuitting());
}

TEST_F(MainMenu, TheBackKeyClosesAPanelElseAsksBeforeQuitting) {
    Open("MainMenu");
    Frames(1);
    Press("settings");
    EXPECT_TRUE(Active("settingsPanel"));
    // One press of the key does one thing: it closes the settings and must not also raise the quit
    // question in the same frame.
    Back();
    EXPECT_FALSE(Active("settingsPanel"));
    EXPECT_FALSE(Active("quitPanel"));

    Back();
    EXPECT_TRUE(Active("quitPanel"));
    Back();
    EXPECT_FALSE(Active("quitPanel")) << "the key again means stay";
    // The question was just closed, so it has to be raised again before its No button can be
    // pressed, and once more below for Yes.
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
    // The empty default differs from both stored words, so a key that was never written fails here
    // too.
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
    // Restart empties the store and sets IsMusicOn back to true, so this stored word is the one
    // thing that can keep the menu silent. It must be written after Restart and before Open.
    tf::Prefs::SetString(AudioManager::MUSIC_KEY, "False");
    Open("MainMenu");
    Frames(2);
    EXPECT_FALSE(Music().IsPlaying());
}


TEST_F(MainMenu, EnterAndPadAPressPlayOnlyWhileNoPanelCoversIt) {
    Open("MainMenu");
    Frames(1);
    // Holds the key for one frame and runs two more after the release, so that a scene change it
    // caused has happened before the scene is checked.
    const auto key = [&](tf::Key k) {
        tf::Input::QueueKey(k, true);
        Frames(1);
        tf::Input::QueueKey(k, false);
        Frames(2);
    };
    Press("settings");
    ASSERT_TRUE(Active("settingsPanel"));
    key(tf::Key::Enter);
    key(tf::Key::PadA);
    EXPECT_EQ(Scene(), "MainMenu") << "the settings panel's shade keeps Play from the keys";
    Back();
    // The first Back closed the settings; this second one raises the quit question, the other
    // panel that must shield Play.
    Back();
    ASSERT_TRUE(Active("quitPanel"));
    key(tf::Key::Enter);
    key(tf::Key::PadA);
    EXPECT_EQ(Scene(), "MainMenu") << "and so does the quit question's";
    EXPECT_TRUE(Active("quitPanel"));
    Back();
    key(tf::Key::Enter);
    EXPECT_EQ(Scene(), "ModeSelection") << "no panel: Enter plays";
}

TEST_F(MainMenu, WithNothingToOpenAnAddressAToastShowsIt) {
    const std::string policy = MonetizationConstants::PrivacyPolicyLink(), store = MonetizationConstants::RateUsLink();
    const struct {
        const char* opener;  ///< the "application.urlOpener" setting, as JSON
        bool opens;
    } cases[] = {
        {R"("/nonexistent/tidefang-opener")", false},  // not installed
        {R"("false")", false},                          // installed, finds no browser
        {R"("true")", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        Restart();
        // Restart's SetUp turns headless back on and resets the settings, so this line and the
        // override must follow it in each round.
        tf::Application::SetHeadless(false);  // headless runs never start an opener
        tf::Settings::Override("application", "urlOpener", c.opener);
        Open("MainMenu");
        Frames(1);
        Press("rateUs");
        Press("privacy");
        std::vector<std::string> toasts;
        // Folding the length into the text lets one comparison check wording, order and duration.
        // The store's toast comes first because rateUs is pressed first.
        for (const auto& t : desktop->ActiveToasts()) toasts.push_back(t.text + (t.isLong ? " (long)" : ""));
        if (c.opens)
            EXPECT_TRUE(toasts.empty());
        else
            EXPECT_EQ(toasts, (std::vector<std::string>{"Open in a browser: " + store + " (long)",
                                                        "Open in a browser: " + policy + " (long)"}));

        // The consent panel's "Read the privacy policy" alike.
        Restart();
        tf::Application::SetHeadless(false);
        tf::Settings::Override("application", "urlOpener", c.opener);
        Open("Splash");
        Frames(1);
        ASSERT_TRUE(Active("consentPanel"));
        Press("consentWebsite");
        // One press gives one toast when the opener fails and none when it works; either way the
        // player still has the consent question to answer.
        EXPECT_EQ(desktop->ActiveToasts().size(), c.opens ? 0u : 1u);
        EXPECT_TRUE(Active("consentPanel")) << "the panel stays";
    }
}


TEST_F(MainMenu, UnderAFullScreenAdTheBackKeyAndEnterAreTheAdsAlone) {
    Open("MainMenu");
    Frames(1);
    tf::AdOverlay overlay;  // what a run with a picture draws the shown ads with
    auto ad = primary->CreateRewarded("r");
    ad->Load(tf::AdRequest::Builder().Build());
    // Loading and showing finish over several frames, so the test waits for each. Shown() is empty
    // until the ad is really up, and keys sent before then would reach the menu.
    FramesUntil([&] { return ad->IsLoaded(); });
    ad->Show();
    FramesUntil([&] { return primary->Shown().has_value(); });
    const auto key = [&](tf::Key k) {
        tf::Input::QueueKey(k, true);
        Frames(1);
        tf::Input::QueueKey(k, false);
        Frames(2);
    };
    // These keys arrive while the ad has no close button yet, so they must do nothing at all:
    // neither open the quit question nor end the ad before its reward.
    key(tf::Key::PadB);
    Back();
    EXPECT_FALSE(Active("quitPanel")) << "B and the back key went to the ad, not to the menu";
    key(tf::Key::Enter);
    EXPECT_EQ(Scene(), "MainMenu") << "Enter did not press Play behind the ad";
    ASSERT_TRUE(primary->Shown()) << "nor did any key skip the reward";

    // The close button has zero width until the ad may be closed. From then on the same back key
    // that was swallowed above presses it.
    FramesUntil([&] { return tf::AdOverlay::FullScreenButtons(tf::Screen::Width(), tf::Screen::Height()).close.width > 0; });
    Back();
    // The small limit makes the ad go within ten frames of the key, so it cannot pass by ending on
    // its own much later.
    FramesUntil([&] { return !primary->Shown().has_value(); }, 10);
    EXPECT_FALSE(primary->Shown()) << "earned: the back key pressed the ad's close button";
    EXPECT_FALSE(Active("quitPanel")) << "and only that";
    Back();
    EXPECT_TRUE(Active("quitPanel")) << "with the ad gone the key is the menu's again";
}

}  // namespace
}  // namespace tftest
