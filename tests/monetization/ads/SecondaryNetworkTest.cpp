// The secondary network's controller over its simulator.

#include <gtest/gtest.h>

#include "monetization/ads/AdsFixture.h"
#include "platform/core/Time.h"

namespace tftest {
namespace {

// Drives the `zevra` component directly, with the façade there mainly to receive rewards. Simulate
// has to come before MakeFacade and Init, so that the component meets the test's own simulator.
class SecondaryNetworkTest : public AdsFixture {};

TEST_F(SecondaryNetworkTest, ConsentIsPassedBeforeTheStart) {
    for (bool personalised : {false, true}) {
        // The framework has already run SetUp once, so each pass closes the previous set-up before
        // opening its own; the last one is closed by the framework.
        TearDown();
        SetUp();
        MonetizationConstants::SetPersonalizedAds(personalised);
        Simulate({}, {});
        MakeFacade();
        zevra->Init();
        EXPECT_EQ(secondary->MetaDataAtInit("gdpr").at("consent"), personalised ? "true" : "false");
        // Flipped after Init: in the first pass the setting turns true while the network must
        // still hold "false".
        MonetizationConstants::SetPersonalizedAds(!personalised);
        Frames(30);
        EXPECT_EQ(secondary->MetaData().at("gdpr").at("consent"), personalised ? "true" : "false")
            << "read once, at the start";
        EXPECT_EQ(secondary->State()["gameId"], "game");
        EXPECT_EQ(secondary->State()["testMode"], true);
    }
}

TEST_F(SecondaryNetworkTest, TheBannerWaitsInRealTimeForTheStartAlsoWhilePaused) {
    tf::AdNetworkConfig s;
    s.initLatency = 1.0f;
    s.defaults.latency = 0.1f;
    Simulate({}, s);
    MakeFacade();
    zevra->bannerPos = tf::SecondaryBannerPosition::TopRight;
    // Asked for before Init, so the request has to wait for the network to start.
    zevra->ShowBannerAd();
    zevra->Init();
    // At scale 0 scaled time stands still, so a wait counted in it would never end.
    tf::Time::SetTimeScale(0);
    Frames(49);
    EXPECT_FALSE(secondary->Banner()) << "not started yet";
    Frames(30);  // started at 1 s, seen at the next half-second check
    ASSERT_TRUE(secondary->Banner());
    EXPECT_EQ(secondary->Banner()->position, tf::SecondaryBannerPosition::TopRight);
    // Gives the banner its 0.1 s of loading; until then it exists but is not shown.
    Frames(10);
    EXPECT_EQ(secondary->State()["banner"]["shown"], true);

    zevra->HideBanner();
    EXPECT_FALSE(secondary->Banner()->visible);
    zevra->ShowBannerAd();
    EXPECT_TRUE(secondary->Banner()->visible) << "the same placement again";
    EXPECT_EQ(secondary->Banner()->placementId, "Banner_Android");
}

TEST_F(SecondaryNetworkTest, TheListenerIsRemovedWhenTheApplicationQuits) {
    tf::AdNetworkConfig s;
    s.initLatency = 0;
    s.defaults.latency = 0.1f;
    // An entry of its own makes the placement known to the simulator, so it loads after the start
    // without being asked about first.
    s.entries["Rewarded_Android"] = s.defaults;
    Simulate({}, s);
    MakeFacade();
    zevra->Init();
    Frames(10);
    int rewards = 0;
    facade->onRewardComplete = [&] { ++rewards; };
    zevra->ShowRewardedAd();
    Frames(1);
    // Shown, so the reward below can only be missing because the listener went with the game.
    ASSERT_TRUE(secondary->Shown()) << "the rewarded ad never showed";
    EXPECT_EQ(secondary->Shown()->placementId, "Rewarded_Android");
    runtime->Shutdown();
    secondary->FinishShownAd();
    // Called by hand because the frame loop is gone; the finish event is only delivered by an
    // update.
    secondary->Update(0.1f);  // the SDK outlives the game's objects
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace tftest
