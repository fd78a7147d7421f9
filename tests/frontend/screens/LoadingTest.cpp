// The loading screen: its timed bar, the ads at its first frame, and the hand-over to the
// gameplay scene with the music stopped and the banner and MREC hidden.

#include "audio/AudioManager.h"
#include "frontend/LoadingHandler.h"
#include "monetization/MonetizationManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/TempDir.h"
#include "frontend/screens/ScreensFixture.h"

namespace tftest {
namespace {

// Plays the loading scene against a small assets folder and an ad façade that is already running.
// SetUp writes the scene list and an almost empty gameplay scene, wires one ad tier to the façade,
// lets the ads load and starts the menu music. Start then loads the loading scene with the wanted
// duration and notes the time. The tests step frame by frame and watch the bar, the ad log, the
// visible banners and the scene name. Restart calls the virtual SetUp, so each new run gets the
// façade and the music again.
class Loading : public ScreensFixture {
public:
    void SetUp() override {
        ScreensFixture::SetUp();
        std::filesystem::create_directories(assets.Path() / "scenes");
        WriteFile(assets.Path() / "scenes" / "list.json", R"({"scenes": ["Loading", "GamePlay"]})");
        WriteFile(assets.Path() / "scenes" / "GamePlay.json", R"({"objects": [{"id": "level"}]})");
        tf::Settings::SetAssetsDir(assets.Path());

        // The façade of the earlier scenes, kept across loads, with its primary ads preloaded.
        data = std::make_shared<ServerData>();
        data->UpdatePending = false;
        tf::SceneObject& root = tf::CreateObject("ads");
        auto* admob = root.AddComponent<AdmobMonetization>();
        admob->TestAds = false;
        // Leaves tier0 as the only tier, so the ids seen in the log are the ones set below.
        admob->ecpmAdmob.clear();
        auto* tier = tf::CreateObject("tier0", &root.GetTransform()).AddComponent<EcpmBasedAdmob>();
        tier->m_BannerID = "b0";
        tier->m_MrecID = "m0";
        tier->m_InterstitialID = "i0";
        tier->m_RewardedID = "r0";
        tier->SData = data;
        admob->ecpmAdmob.emplace_back(tier);
        facade = root.AddComponent<MonetizationManager>();
        facade->AdmobAds = admob;
        facade->ZevraAds = root.AddComponent<ZevraMonetization>();
        facade->APICheck = root.AddComponent<CheckForAPI>();
        facade->SData = data;
        facade->IntializeAds();
        // 2 s of frames, in which the ad network can start and preload before the loading screen
        // asks for anything.
        Frames(100);
        // Gives the hand-over something to stop; without it the later check for silence would
        // prove nothing.
        AudioManager::Instance()->PlayMusic(tf::AudioClips::Get("MainMenu"), 1, true);
    }

    void Start(float loadDuration) {
        LoadScene(R"({"objects": [
            {"id": "loading", "components": [{"type": "LoadingHandler", "loadDuration": )" +
                      std::to_string(loadDuration) + R"(, "loadingImg": "@bar.Image"}]},
            {"id": "canvas", "components": [{"type": "Canvas"}]},
            {"id": "bar", "parent": "canvas", "components": [{"type": "UiTransform"}, {"type": "Image"}]}]})",
                  "Loading");
        // Taken after the load, so the 2 s spent in SetUp do not count.
        started = tf::Time::Now();
    }
    float Fill() const { return Get<tf::Image>("bar").fillAmount; }
    double Elapsed() const { return tf::Time::Now() - started; }
    // MRECs are in the same list, so one banner and one MREC count as 2.
    int VisibleBanners() const {
        int n = 0;
        for (const auto& b : primary->Banners()) n += b.visible;
        return n;
    }

    TempDir assets;
    std::shared_ptr<ServerData> data;
    MonetizationManager* facade = nullptr;
    double started = 0;
};

TEST_F(Loading, TheBarWaitsHalfASecondThenFillsLinearlyAndTheGameTakesOverWhenFull) {
    const float durations[] = {5, 2, 0};
    for (float duration : durations) {
        SCOPED_TRACE(duration);
        Restart();
        Start(duration);
        while (Scene() == "Loading") {
            Frames(1);
            // The bar went away with its scene, and Fill would throw on the missing object.
            if (Scene() != "Loading") break;
            // With a duration of 2, t = 1.5 gives (1.5 - 0.5) / 2 = 0.5, give or take a frame's
            // 0.02 / 2 = 0.01. A duration of 0 has no ramp to divide by, so its fill is checked
            // only during the delay.
            const double t = Elapsed();
            if (t < LoadingHandler::StartDelay) {
                ASSERT_EQ(Fill(), 0) << t;
            } else if (duration > 0) {
                // One frame of slack: the fill counts from the frame the delay ended in.
                ASSERT_NEAR(Fill(), std::min((t - 0.5) / duration, 1.0), kDt / duration + 1e-4) << t;
            }
            ASSERT_LT(t, 10);
        }
        EXPECT_EQ(Scene(), "GamePlay");
        // For a duration of 5 the change must come between 5.5 s and 5.56 s.
        EXPECT_GE(Elapsed(), 0.5 + duration);
        EXPECT_LE(Elapsed(), 0.5 + duration + 3 * kDt);
    }
}

TEST_F(Loading, AdsAreAskedForAtTheEndOfTheFirstFrameAndPutAwayBeforeTheGame) {
    tf::LogCapture log;
    Start(5);
    const long firstFrame = tf::Time::FrameCount() + 1;
    Frames(1);
    std::vector<std::string> asked;
    for (const auto& r : log.Records())
        if (r.message.starts_with("ads: primary: show") || r.message.starts_with("ads: primary: load banner")) {
            EXPECT_EQ(r.frame, firstFrame) << r.message;
            // Position 26 lies inside "interstitial" and on the first letter of a banner's id, so
            // the cut comes after either word. With no further space find returns npos and the
            // whole message is kept.
            asked.push_back(r.message.substr(0, r.message.find(' ', 26)));
        }
    EXPECT_EQ(asked, (std::vector<std::string>{"ads: primary: show interstitial", "ads: primary: load banner b0",
                                               "ads: primary: load banner m0"}));
    primary->CloseShownAd();

    // The bar is full at 0.5 + 5 = 5.5 s, so at 5.4 s both ads must still show and the music must
    // still play.
    FramesUntil([&] { return Elapsed() >= 5.4; });
    EXPECT_EQ(Scene(), "Loading");
    EXPECT_EQ(VisibleBanners(), 2);
    EXPECT_TRUE(AudioManager::Instance()->isMusicPlaying());
    FramesUntil([&] { return Scene() == "GamePlay"; });
    EXPECT_EQ(VisibleBanners(), 0);
    EXPECT_FALSE(AudioManager::Instance()->isMusicPlaying());
    EXPECT_EQ(log.Count("ads: primary: show interstitial"), 1) << "asked for once";
}

}  // namespace
}  // namespace tftest
