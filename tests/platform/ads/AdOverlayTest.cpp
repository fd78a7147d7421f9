// Shown ads drawn over the UI: what is drawn (each format as itself), buttons that end the ad
// through the simulator, and the touches and keys a full-screen ad keeps from the game.

#include <gtest/gtest.h>

#include "platform/ads/AdArea.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/input/Input.h"
#include "platform/core/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

// Runs the overlay against a primary simulator that the tests step by hand: load an ad, run past
// its latency, show it, then look at the drawn quads, the buttons or who received the input. The
// overlay holds no ad itself; it reads the current SDK, so a change in the simulator shows in the
// next call. Ending an ad takes two steps, the press and then an update that carries it out.
class Overlay : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        // The same size the tests pass to DrawOverlay and FullScreenButtons, so button positions
        // and touches share one coordinate space.
        tf::Screen::SetSize(800, 400);
        tf::AdNetworkConfig config;
        // Short enough that Run(0.2f) covers a load; a rewarded ad then needs 2 s on screen to
        // earn its reward.
        config.defaults.latency = 0.1f;
        config.defaults.duration = 2.0f;
        sim = std::make_shared<tf::PrimaryAdSimulator>(config);
        tf::PrimaryAdSdk::SetCurrent(sim);
        overlay = std::make_unique<tf::AdOverlay>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp, so the overlay never outlives the simulator it
        // reads.
        overlay.reset();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        sim.reset();
        UiFixture::TearDown();
    }
    void Run(float seconds) {
        // The small slack keeps rounding in the summed floats from adding a step: Run(0.2f) makes
        // two updates and Run(2.1f) makes 21.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) sim->Update(0.1f);
    }
    int Quads() {
        // A throwaway list, so each call counts only what the overlay draws at that moment.
        tf::UiDrawList list;
        overlay->DrawOverlay(list, 800, 400);
        return list.QuadCount();
    }
    std::shared_ptr<tf::PrimaryAdSimulator> sim;
    std::unique_ptr<tf::AdOverlay> overlay;
};

TEST_F(Overlay, AnInterstitialCoversTheScreenUntilItsCloseButtonIsPressed) {
    EXPECT_EQ(Quads(), 0) << "nothing shown, nothing drawn";
    auto ad = sim->CreateInterstitial("i");
    int closes = 0;
    ad->OnAdClosed.Subscribe([&] { ++closes; });
    ad->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    ad->Show();
    EXPECT_GT(Quads(), 2);
    {
        tf::UiDrawList list;
        overlay->DrawOverlay(list, 800, 400);
        // A vertex carries the width and height of its whole quad, so the first one is enough to
        // measure the background.
        const tf::UiVertex& back = list.Vertices().front();
        EXPECT_EQ(back.w * back.h, 800.0f * 400.0f) << "the first quad covers the screen";
        EXPECT_EQ(back.a, 1.0f) << "and nothing of the game reads through it";
    }
    const auto buttons = tf::AdOverlay::FullScreenButtons(800, 400);
    ASSERT_GT(buttons.close.width, 0);
    EXPECT_EQ(buttons.skip.width, 0) << "an interstitial offers no skip";
    // The point lies away from the close button: the touch is swallowed, yet the ad stays.
    EXPECT_TRUE(overlay->OnPointerDown(0, {10, 10})) << "a full-screen ad takes every touch";
    EXPECT_TRUE(sim->Shown());
    EXPECT_TRUE(overlay->OnPointerDown(0, buttons.close.Center()));
    // The press only asks for the close; the ad leaves and its event arrives in this update.
    sim->Update(0.1f);
    EXPECT_FALSE(sim->Shown());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(overlay->OnPointerDown(0, {10, 10})) << "and gives touches back when it is gone";
}

TEST_F(Overlay, ARewardedAdOffersSkipUntilItsRewardIsEarned) {
    auto ad = sim->CreateRewarded("r");
    int rewards = 0;
    ad->OnUserEarnedReward.Subscribe([&] { ++rewards; });
    ad->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    ad->Show();
    auto buttons = tf::AdOverlay::FullScreenButtons(800, 400);
    EXPECT_GT(buttons.skip.width, 0);
    EXPECT_EQ(buttons.close.width, 0);
    // Passes the 2 s duration, after which the reward counts as earned but the ad stays up.
    Run(2.1f);
    EXPECT_EQ(rewards, 1);
    // Fetched again, because the rectangles describe the ad as it was when they were asked for.
    buttons = tf::AdOverlay::FullScreenButtons(800, 400);
    EXPECT_EQ(buttons.skip.width, 0);
    ASSERT_GT(buttons.close.width, 0) << "earned: the ad can be closed";
    overlay->OnPointerDown(0, buttons.close.Center());
    sim->Update(0.1f);
    EXPECT_FALSE(sim->Shown());
}

TEST_F(Overlay, BannersAreDrawnWhereTheyAreAndKeepTheirTouches) {
    auto banner = sim->CreateBanner("b", tf::AdSize::Fixed(300, 250), tf::AdPosition::Bottom);
    banner->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    EXPECT_GT(Quads(), 0);
    // Heights count up from the bottom edge, so 10 is on the banner and 390 is near the top of the
    // 400-high screen.
    EXPECT_TRUE(overlay->OnPointerDown(0, {400, 10})) << "on the medium rectangle, bottom centre";
    EXPECT_FALSE(overlay->OnPointerDown(0, {400, 390})) << "elsewhere the game gets the touch";
    banner->Hide();
    EXPECT_EQ(Quads(), 0);
}

// The area every screen keeps free is where the game's banner shows (its own view, made as the
// game makes it), at every size the screens lay out for.
TEST_F(Overlay, TheBannerAreaIsWhereTheGamesBannerShows) {
    // One banner serves all the sizes: only the screen changes, so the overlay has to place it
    // anew each time.
    auto banner = sim->CreateBanner("b", tf::AdArea::BannerSize(), tf::AdArea::kBannerPosition);
    banner->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    // Odd sizes such as 1081 are included because halving them gives fractions, where two separate
    // roundings could disagree.
    for (const auto& [w, h] : {std::pair{800, 600}, {1280, 720}, {2400, 1080}, {1080, 2400}, {1081, 2402}, {2402, 1081}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        tf::Screen::SetSize(w, h);
        const tf::Rect a = tf::AdArea::BannerArea(w, h);
        EXPECT_EQ(a.y, 0);
        // Half a pixel of tolerance, for a width that cannot be centred exactly: half of 1081 is
        // 540.5.
        EXPECT_NEAR(a.x + a.width / 2, w / 2.0f, 0.5f);
        // One pixel inside two opposite corners must hit and one pixel outside must miss, which
        // pins the drawn banner to the reserved area from both sides.
        EXPECT_TRUE(overlay->OnPointerDown(0, {a.x + 1, a.y + 1}));
        EXPECT_TRUE(overlay->OnPointerDown(0, {a.x + a.width - 1, a.y + a.height - 1}));
        EXPECT_FALSE(overlay->OnPointerDown(0, {a.x + a.width / 2, a.y + a.height + 1})) << "just above it";
        EXPECT_FALSE(overlay->OnPointerDown(0, {a.x - 1, a.y + 1})) << "just beside it";
    }
}

TEST_F(Overlay, TheGameUnderAFullScreenAdGetsNoTouches) {
    LoadScene(CanvasScene(Box("button", "canvas", 0, 0, 800, 600, R"(, {"type": "PointerProbe"})")));
    // Without the UI system no tap would reach the probe, and the first check would pass for the
    // wrong reason.
    tf::UiSystem::Ensure();
    auto ad = sim->CreateInterstitial("i");
    ad->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    ad->Show();
    auto& probe = Get<PointerProbe>("button");
    // Aimed at the middle of the screen, where the second tap shows that the probe does receive
    // touches.
    Tap(1, {400, 200});
    EXPECT_TRUE(probe.events.empty()) << "the ad took the touch";
    // Closes the ad through the overlay alone, so the closing touch leaves no trace in the probe.
    overlay->OnPointerDown(0, tf::AdOverlay::FullScreenButtons(800, 400).close.Center());
    sim->Update(0.1f);
    Tap(1, {400, 200});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down 1", "up 1", "click 1"}));
}


TEST_F(Overlay, TheGameUnderAFullScreenAdGetsNoKeysAndTheAdsCloseButtonTakesThem) {
    LoadScene(CanvasScene(Box("skip", "canvas", 0, 0, 800, 600, R"(, {"type": "Button", "keys": ["Enter", "Escape"]})")));
    tf::UiSystem::Ensure();
    int skips = 0;
    Get<tf::Button>("skip").AddListener(Get<tf::Button>("skip"), [&] { ++skips; });
    // The simulator is updated while the key is still down, so an ad closed by the press is gone
    // before the release. This covers the risky order, where the button behind could take the rest
    // of the same key press.
    const auto press = [&](tf::Key key) {
        tf::Input::QueueKey(key, true);
        Frames(1);
        sim->Update(0.1f);
        tf::Input::QueueKey(key, false);
        Frames(1);
    };

    auto rewarded = sim->CreateRewarded("r");
    rewarded->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    rewarded->Show();
    press(tf::Key::Enter);
    press(tf::Key::Escape);
    EXPECT_TRUE(sim->Shown()) << "keys neither close nor skip a reward still to be earned";
    EXPECT_EQ(skips, 0) << "and none reaches the button behind";
    // The two presses used up only a small part of the 2 s, so this run is what earns the reward.
    Run(2.1f);
    press(tf::Key::Escape);
    EXPECT_FALSE(sim->Shown()) << "earned: Escape presses the close button";
    EXPECT_EQ(skips, 0) << "the key that closed the ad is the ad's alone";

    auto interstitial = sim->CreateInterstitial("i");
    interstitial->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    interstitial->Show();
    press(tf::Key::Enter);
    EXPECT_FALSE(sim->Shown()) << "Enter presses an interstitial's close button";
    EXPECT_EQ(skips, 0);
    // A fresh press, as opposed to the rest of the one that closed the ad.
    press(tf::Key::Enter);
    EXPECT_EQ(skips, 1) << "with the ad gone the key reaches the game again";
}

// Shows its ad in the update when Enter goes down: the ad's capture begins after the frame's
// pointer events, before the buttons behind read their keys.
class ShowsAdOnEnter : public tf::Component {
    TF_COMPONENT(ShowsAdOnEnter)
public:
    // Static because the scene loader creates the component, leaving the test no instance to hand
    // the ad to beforehand.
    static inline std::shared_ptr<tf::InterstitialAd> ad;

protected:
    void OnUpdate() override {
        // GetKeyDown is true only in the frame of the press, so holding the key does not show the
        // ad again.
        if (ad && tf::Input::GetKeyDown(tf::Key::Enter)) ad->Show();
    }
};

TEST_F(Overlay, AnAdShownLaterInTheFrameKeepsThatFramesKeysFromTheButtonsBehind) {
    tf::ComponentRegistry::Instance().Register<ShowsAdOnEnter>();
    ShowsAdOnEnter::ad = sim->CreateInterstitial("i");
    ShowsAdOnEnter::ad->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    LoadScene(CanvasScene(R"({"id": "pauseKey", "components": [{"type": "ShowsAdOnEnter"}]}, )" +
                          Box("play", "canvas", 0, 0, 800, 600, R"(, {"type": "Button", "keys": ["Enter"]})")));
    tf::UiSystem::Ensure();
    int plays = 0;
    Get<tf::Button>("play").AddListener(Get<tf::Button>("play"), [&] { ++plays; });
    tf::Input::QueueKey(tf::Key::Enter, true);
    // A single frame holds the press, the showing of the ad and the button's reading of its keys.
    Frames(1);
    EXPECT_TRUE(sim->Shown());
    EXPECT_EQ(plays, 0) << "the key that opened the ad reached the button behind it";
    tf::Input::QueueKey(tf::Key::Enter, false);
    // The static would otherwise keep this test's ad alive after its simulator has been released.
    ShowsAdOnEnter::ad.reset();
}

TEST_F(Overlay, EachSecondaryFormatIsDrawnAsItself) {
    tf::AdNetworkConfig config;
    config.initLatency = 0.1f;
    config.defaults.latency = 0.1f;
    config.defaults.duration = 2.0f;
    tf::AdBehaviour bonus = config.defaults;
    // The id "bonus" says nothing about the format, so it has to come from the configuration.
    bonus.format = tf::AdFormat::Rewarded;
    config.entries["bonus"] = bonus;
    auto secondary = std::make_shared<tf::SecondaryAdSimulator>(config);
    tf::SecondaryAdSdk::SetCurrent(secondary);
    secondary->Initialize("1", true, true);
    // Covers the ways a format is settled: by the placement's id, by its configured entry
    // ("bonus"), and as an interstitial when neither says rewarded ("Video"). The status comes
    // from the 2 s duration, with nothing watched yet.
    const struct {
        const char* placement;
        const char* title;
        const char* status;
        bool skip, close;
    } cases[] = {
        {"Interstitial_Android", "Interstitial test ad (secondary)", "", false, true},
        {"Rewarded_Android", "Rewarded test ad (secondary)", "Reward in 2 s", true, false},
        {"bonus", "Rewarded test ad (secondary)", "Reward in 2 s", true, false},
        {"Video", "Interstitial test ad (secondary)", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        // The loop condition does part of the work: asking about an unknown placement starts its
        // load. Four updates leave room for 0.1 s of start and 0.1 s of loading.
        for (int i = 0; i < 4 && !secondary->IsReady(c.placement); ++i) secondary->Update(0.1f);
        ASSERT_TRUE(secondary->IsReady(c.placement));
        secondary->Show(c.placement);
        const auto view = tf::AdOverlay::FullScreenShown(800, 400);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->title, c.title);
        EXPECT_EQ(view->status, c.status);
        EXPECT_EQ(view->buttons.skip.width > 0, c.skip);
        EXPECT_EQ(view->buttons.close.width > 0, c.close);
        EXPECT_EQ(secondary->State()["shown"]["format"], c.skip ? "rewarded" : "interstitial");
        // Used for interstitials too, although the overlay offers them no skip button: here it
        // only clears the screen for the next case.
        secondary->SkipShownAd();
        secondary->Update(0.1f);
        EXPECT_FALSE(tf::AdOverlay::FullScreenShown(800, 400));
    }
    // The fixture's TearDown clears the primary SDK only.
    tf::SecondaryAdSdk::SetCurrent(nullptr);
}

}  // namespace
}  // namespace tftest
