// Shown ads drawn over the UI: what is drawn, and buttons that end the ad through the simulator.

#include <gtest/gtest.h>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiFixture.h"

namespace tftest {
namespace {

class Overlay : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        tf::Screen::SetSize(800, 400);
        tf::AdNetworkConfig config;
        config.defaults.latency = 0.1f;
        config.defaults.duration = 2.0f;
        sim = std::make_shared<tf::PrimaryAdSimulator>(config);
        tf::PrimaryAdSdk::SetCurrent(sim);
        overlay = std::make_unique<tf::AdOverlay>();
    }
    void TearDown() override {
        overlay.reset();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        sim.reset();
        UiFixture::TearDown();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) sim->Update(0.1f);
    }
    int Quads() {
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
    const auto buttons = tf::AdOverlay::FullScreenButtons(800, 400);
    ASSERT_GT(buttons.close.width, 0);
    EXPECT_EQ(buttons.skip.width, 0) << "an interstitial offers no skip";
    EXPECT_TRUE(overlay->OnPointerDown(0, {10, 10})) << "a full-screen ad takes every touch";
    EXPECT_TRUE(sim->Shown());
    EXPECT_TRUE(overlay->OnPointerDown(0, buttons.close.Center()));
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
    Run(2.1f);
    EXPECT_EQ(rewards, 1);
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
    EXPECT_TRUE(overlay->OnPointerDown(0, {400, 10})) << "on the medium rectangle, bottom centre";
    EXPECT_FALSE(overlay->OnPointerDown(0, {400, 390})) << "elsewhere the game gets the touch";
    banner->Hide();
    EXPECT_EQ(Quads(), 0);
}

// The area the HUD keeps free is where the game's banner shows, at every size it lays out for.
TEST_F(Overlay, TheBannerAreaIsWhereTheGamesBannerShows) {
    auto banner = sim->CreateBanner("b", tf::AdSize::AnchoredAdaptive(320), tf::AdPosition::Bottom);
    banner->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    for (const auto& [w, h] : {std::pair{800, 600}, {1280, 720}, {2400, 1080}, {1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        tf::Screen::SetSize(w, h);
        const tf::Rect a = tf::AdOverlay::BottomBannerArea(w, h);
        EXPECT_EQ(a.y, 0);
        EXPECT_NEAR(a.x + a.width / 2, w / 2.0f, 0.5f);
        EXPECT_TRUE(overlay->OnPointerDown(0, {a.x + 1, a.y + 1}));
        EXPECT_TRUE(overlay->OnPointerDown(0, {a.x + a.width - 1, a.y + a.height - 1}));
        EXPECT_FALSE(overlay->OnPointerDown(0, {a.x + a.width / 2, a.y + a.height + 1})) << "just above it";
        EXPECT_FALSE(overlay->OnPointerDown(0, {a.x - 1, a.y + 1})) << "just beside it";
    }
}

TEST_F(Overlay, TheGameUnderAFullScreenAdGetsNoTouches) {
    LoadScene(CanvasScene(Box("button", "canvas", 0, 0, 800, 600, R"(, {"type": "PointerProbe"})")));
    tf::UiSystem::Ensure();
    auto ad = sim->CreateInterstitial("i");
    ad->Load(tf::AdRequest::Builder().Build());
    Run(0.2f);
    ad->Show();
    auto& probe = Get<PointerProbe>("button");
    Tap(1, {400, 200});
    EXPECT_TRUE(probe.events.empty()) << "the ad took the touch";
    overlay->OnPointerDown(0, tf::AdOverlay::FullScreenButtons(800, 400).close.Center());
    sim->Update(0.1f);
    Tap(1, {400, 200});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"down 1", "up 1", "click 1"}));
}

}  // namespace
}  // namespace tftest
