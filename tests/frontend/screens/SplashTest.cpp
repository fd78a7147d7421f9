// The splash: the consent question, the six-second bar and its ads, and a menu that loads slowly.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "frontend/SplashLoading.h"
#include "monetization/MonetizationConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/TempDir.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

using Splash = ScreensFixture;

// Follows the splash from its first frame to the main menu and watches the bar, the panels, the ad
// views and the networks' state. A first run has to answer the consent question before the bar
// starts; the later tests store the acceptance beforehand and go straight to the bar. The menu
// appears only when the bar is full and its scene file has been read, and one test holds that file
// back with a second thread to separate the two conditions. Fill and PrimaryViews read the bar and
// the simulator's banners for these checks.
float Fill(const ScreensFixture& f, const char* bar = "loadingBar") { return f.Get<tf::Image>(bar).fillAmount; }

struct Views {
    int banners = 0, mrecs = 0, visible = 0;
};
Views PrimaryViews(const tf::PrimaryAdSimulator& sim) {
    Views v;
    // 250 is the height of a medium rectangle; a view of any other height counts as a banner. The
    // visible count covers both kinds.
    for (const auto& b : sim.Banners()) {
        (b.size.height == 250 ? v.mrecs : v.banners)++;
        v.visible += b.visible;
    }
    return v;
}

TEST_F(Splash, FirstRunWaitsForTheAnswerAndEitherAnswerLeadsOn) {
    const struct {
        const char* button;
        bool personalized;
    } cases[] = {{"consentAccept", true}, {"consentDecline", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The answer is stored, so the second button needs a new store or the question would not
        // be asked again.
        Restart();
        tf::Application::SetRefreshRate(60);
        // With -1 no rate is set, so the 60 read after opening comes from the splash taking over
        // the display's refresh rate.
        tf::Application::SetTargetFrameRate(-1);
        Open("Splash");
        EXPECT_EQ(tf::Application::TargetFrameRate(), 60);
        Frames(150);
        EXPECT_TRUE(Active("consentPanel"));
        EXPECT_FALSE(Active("loadingPanel"));
        EXPECT_FALSE(tf::Prefs::HasKey(MonetizationConstants::POLICY_ACCEPTED));
        Frames(30);  // the primary SDK would have finished starting by now
        EXPECT_FALSE(primary->Initialized()) << "no network starts before the answer";

        Press(c.button);
        EXPECT_TRUE(MonetizationConstants::PolicyAccepted());
        EXPECT_EQ(MonetizationConstants::PersonalizedAds(), c.personalized);
        EXPECT_FALSE(Active("consentPanel"));
        EXPECT_TRUE(Active("loadingPanel"));
        const double answered = tf::Time::Now();
        FramesUntil([&] { return Scene() == "MainMenu"; });
        // Press runs two frames, so the answer itself falls shortly before the noted time. The
        // window is 6.02 s give or take 0.04 s.
        EXPECT_NEAR(tf::Time::Now() - answered, 6.0 + kDt, 2 * kDt) << "six seconds from the answer";
        EXPECT_TRUE(primary->Initialized());
        EXPECT_EQ(secondary->State()["metadata"]["gdpr"]["consent"], c.personalized ? "true" : "false");
    }
}

TEST_F(Splash, TheWebsiteButtonOpensThePolicyAndKeepsThePanel) {
    Open("Splash");
    Frames(2);
    tf::LogCapture log;
    Press("consentWebsite");
    EXPECT_EQ(log.Count("application: open " + MonetizationConstants::PrivacyPolicyLink()), 1);
    EXPECT_TRUE(Active("consentPanel"));
    EXPECT_FALSE(tf::Prefs::HasKey(MonetizationConstants::POLICY_ACCEPTED));
}

TEST_F(Splash, ALaterStartFillsTheBarInSixSecondsWithItsAdsWhileItFills) {
    // Stored before the scene opens, so the splash skips the question and shows the bar at once.
    MonetizationConstants::SetPolicyAccepted(true);
    Open("Splash");
    MonetizationManager::Instance()->SData->UpdatePending = false;  // both ads on the primary network
    Frames(1);
    EXPECT_FALSE(Active("consentPanel"));
    EXPECT_TRUE(Active("loadingPanel"));
    EXPECT_NEAR(Fill(*this), kDt / 6, 1e-6) << "the bar starts at the end of the first frame";

    // 0.2 is passed in frame 61 (1.22 s): no ad before, one banner and one MREC from then on.
    Frames(59);
    // 60 frames have run, so the bar stands at 60 * 0.02 / 6 = 0.2, on the threshold but not past
    // it.
    EXPECT_EQ(PrimaryViews(*primary).banners + PrimaryViews(*primary).mrecs, 0);
    Frames(2);
    EXPECT_EQ(PrimaryViews(*primary).banners, 1);
    EXPECT_EQ(PrimaryViews(*primary).mrecs, 1);

    // The bar grows by a sixth of each frame's time; the menu waits for it to be full.
    for (int frame = 63; Scene() == "Splash"; ++frame) {
        Frames(1);
        if (Scene() != "Splash") break;
        ASSERT_NEAR(Fill(*this), std::min(frame * kDt / 6, 1.0f), 1e-4) << "frame " << frame;
        // The count starts at 63 because 62 frames ran above. The bar is full at frame 300, so
        // reaching 310 means that the menu is not coming.
        ASSERT_LT(frame, 310);
    }
    EXPECT_GE(tf::Time::Now(), 6.0);
    EXPECT_LE(tf::Time::Now(), 6.0 + 3 * kDt);
    const Views v = PrimaryViews(*primary);
    EXPECT_EQ(v.banners, 1);
    EXPECT_EQ(v.mrecs, 1);
    EXPECT_EQ(v.visible, 0) << "both hidden before the menu shows";
}

// A menu whose file is not read yet when the bar is full: the full bar stays up until it is.
TEST_F(Splash, AMenuSlowerThanTheBarComesWhenItsLoadIsDone) {
    // Declared first and so destroyed last, after Join has ended the thread that uses a path
    // inside it.
    TempDir assets;
    std::filesystem::create_directories(assets.Path() / "scenes");
    WriteFile(assets.Path() / "scenes" / "list.json", R"({"scenes": ["Splash", "MainMenu"]})");
    const auto menuFile = assets.Path() / "scenes" / "MainMenu.json";
    ASSERT_EQ(mkfifo(menuFile.c_str(), 0600), 0);  // its reader waits until the test writes
    tf::Settings::SetAssetsDir(assets.Path());
    MonetizationConstants::SetPolicyAccepted(true);
    LoadScene(R"({"objects": [
        {"id": "splash", "components": [{"type": "SplashLoading", "PolicyPanel": "@consent",
                                         "LoadingPanel": "@panel", "loadingImg": "@bar.Image"}]},
        {"id": "canvas", "components": [{"type": "Canvas"}]},
        {"id": "consent", "parent": "canvas", "active": false},
        {"id": "panel", "parent": "canvas", "active": false},
        {"id": "bar", "parent": "panel", "components": [{"type": "UiTransform"}, {"type": "Image"}]}]})",
              "Splash");

    std::atomic<bool> barFull = false, written = false;
    std::thread writer([&] {
        while (!barFull) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Gives the main thread time to enter the frame that waits for the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(menuFile.c_str(), O_WRONLY | O_NONBLOCK);  // fails if nobody reads
        if (fd < 0) return;
        written = true;
        // One short write is enough; closing the pipe afterwards gives the reader its end of file,
        // and with it the load can finish.
        const std::string menu = R"({"objects": [{"id": "menu"}]})";
        [[maybe_unused]] const auto n = ::write(fd, menu.data(), menu.size());
        ::close(fd);
    });
    struct Join {
        std::atomic<bool>& release;
        std::thread& thread;
        ~Join() {
            // If the test leaves early, for instance because Fill throws, the writer would
            // otherwise wait for the flag forever. Destroying a thread that is still joinable ends
            // the whole program, so the flag is set before the join. On the normal path the thread
            // has been joined already and this does nothing.
            release = true;
            if (thread.joinable()) thread.join();
        }
    } join{barFull, writer};
    Frames(1);
    FramesUntil([&] { return Fill(*this, "bar") >= 1; });
    Frames(1);  // the routine ends and allows the activation
    EXPECT_EQ(Scene(), "Splash");
    barFull = true;  // the next frame waits for the read, which the writer now lets finish
    // The limit of 10 keeps a load that does not finish from holding up the test; one frame is all
    // it should take.
    const int more = FramesUntil([&] { return Scene() == "MainMenu"; }, 10);
    // Joined before the flag is read, so its value is final.
    writer.join();
    EXPECT_TRUE(written) << "the menu's file was being read";
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_LE(more, 1);
}

TEST_F(Splash, AloneWithoutItsSettingsItReportsThemAndStaysInert) {
    tf::LogCapture log;
    tf::CreateObject("splash").AddComponent<SplashLoading>();
    // 8 s of game time, well past the six seconds after which a working splash would have moved
    // on.
    Frames(400);
    EXPECT_EQ(log.Count(tf::LogLevel::Error,
                        "SplashLoading on \"splash\": setting not set: PolicyPanel LoadingPanel loadingImg"),
              1);
    EXPECT_FALSE(primary->Initialized());
}

}  // namespace
}  // namespace tftest
