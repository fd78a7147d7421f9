// The hidden diagnostics gesture and the ad test panel.

#include <gtest/gtest.h>

#include "monetization/TestAdNetworks.h"
#include "monetization/ads/AdsFixture.h"
#include "platform/input/Input.h"

namespace tftest {
namespace {

class DiagnosticsTest : public AdsFixture {
public:
    // Three fingers must be held for 1 second in total, within the first 2 seconds. The values are
    // small so that the tests stay short, and they are set before the first frame runs.
    AdmobLogs& MakeLogs() {
        auto* logs = tf::CreateObject("logs").AddComponent<AdmobLogs>();
        logs->LimitedTimeInSeconds = 2;
        logs->NumberOfTouches = 3;
        logs->TouchTimerLimit = 1;
        return *logs;
    }
    // Finger ids count up from 0, and Release uses the same numbering, so both must be given the
    // same count. The touches are queued and take effect in the frames that follow.
    void Touch(int fingers) {
        for (int i = 0; i < fingers; ++i) tf::Input::QueueTouchDown(i, {100.0f + 10 * i, 100});
    }
    void Release(int fingers) {
        for (int i = 0; i < fingers; ++i) tf::Input::QueueTouchUp(i);
    }
    // The stored switch counts as set when it is the integer 1; an absent key reads as 0.
    bool Stored() const { return tf::Prefs::GetInt(MonetizationConstants::ADMOB_LOGS_ENABLED, 0) == 1; }
};

// A frame is 0.02 s. The first hold gives 0.6 s, under the 1 s needed, and the second brings the
// total past it. All 66 frames take 1.32 s, which is inside the 2 s window.
TEST_F(DiagnosticsTest, HoldingEnoughFingersWithinTheWindowStoresTheSwitchAndQuits) {
    MakeLogs();
    Frames(1);
    Touch(3);
    Frames(30);  // 0.6 s
    Release(3);
    Frames(5);
    EXPECT_FALSE(Stored());
    Touch(3);  // shorter holds add up
    Frames(30);
    EXPECT_TRUE(Stored());
    EXPECT_TRUE(tf::Application::IsQuitting());
    EXPECT_FALSE(AdmobLogs::LogsEnabled) << "the diagnostics start with the next run";
}

// Two fingers held for 80 frames, 1.6 s, would be long enough but are too few. By the time three
// go down, 111 frames or 2.22 s have passed, so the same 1.6 s hold falls outside the window.
TEST_F(DiagnosticsTest, TooFewFingersOrTooLateCountForNothing) {
    MakeLogs();
    Frames(1);
    Touch(2);
    Frames(80);
    Release(2);
    EXPECT_FALSE(Stored());
    Frames(30);  // the window of 2 s has passed
    Touch(3);
    Frames(80);
    EXPECT_FALSE(Stored());
    EXPECT_FALSE(tf::Application::IsQuitting());
}

TEST_F(DiagnosticsTest, WithTheSwitchStoredTheNextStartAnnouncesIt) {
    tf::Prefs::SetInt(MonetizationConstants::ADMOB_LOGS_ENABLED, 1);
    AdmobLogs& logs = MakeLogs();
    Frames(1);
    EXPECT_TRUE(AdmobLogs::LogsEnabled);
    // 246 frames so far make 4.92 s, and the ten below lead to 5.12 s, so the toast is pinned to
    // about five seconds after the start.
    Frames(245);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_TRUE(logs.Enabled());
    Frames(10);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Dev. Mode is Unlocked! (long)"});
    // The component switches itself off once it has announced the mode.
    EXPECT_FALSE(logs.Enabled());
    Touch(3);
    Frames(80);
    EXPECT_FALSE(tf::Application::IsQuitting()) << "the gesture watcher does not run";
}

// Presses the buttons in table order on one façade. The rows depend on each other: the first
// switch turns the default of true to False and the second turns it back, while consent starts as
// false and goes the other way.
TEST_F(DiagnosticsTest, TheTestPanelConfirmsEachCall) {
    Simulate({}, {});
    MakeFacade();
    auto* panel = tf::CreateObject("panel").AddComponent<TestAdNetworks>();
    const struct {
        void (TestAdNetworks::*button)();
        std::vector<std::string> toasts;
    } cases[] = {
        {&TestAdNetworks::SwitchUpdatePending, {"Update Pending : False"}},
        {&TestAdNetworks::SwitchUpdatePending, {"Update Pending : True"}},
        {&TestAdNetworks::SwitchPersonalizedAds, {"PersonalizedAds : True"}},
        {&TestAdNetworks::SwitchPersonalizedAds, {"PersonalizedAds : False"}},
        {&TestAdNetworks::ShowBanner, {"Calling Banner"}},
        {&TestAdNetworks::ShowMREC, {"Calling MREC"}},
        {&TestAdNetworks::ShowInterstitial, {"Calling Interstitial"}},
        {&TestAdNetworks::ShowRewarded, {"Calling Rewarded"}},
    };
    // Toasts pile up, so each row compares just those added since the row before. This also
    // catches a button that shows one toast too many.
    size_t seen = 0;
    for (const auto& c : cases) {
        (panel->*c.button)();
        const auto toasts = Toasts();
        EXPECT_EQ(std::vector<std::string>(toasts.begin() + static_cast<long>(seen), toasts.end()), c.toasts);
        seen = toasts.size();
    }
    EXPECT_TRUE(data->UpdatePending) << "switched twice";
    EXPECT_FALSE(MonetizationConstants::PersonalizedAds()) << "switched twice, stored";
}

TEST_F(DiagnosticsTest, SwitchingConsentDestroysTheViewsSoTheNextBannerLoadsAgain) {
    tf::AdNetworkConfig p;
    p.defaults.latency = 0.1f;
    Simulate(p, {});
    MakeFacade();
    // With no update pending and the default "Admob" values, both requests go to the primary
    // network, whose views are the ones counted below.
    data->UpdatePending = false;
    auto* panel = tf::CreateObject("panel").AddComponent<TestAdNetworks>();
    facade->ShowBanner(false);
    facade->ShowMrec(false);
    Frames(10);
    ASSERT_EQ(primary->Banners().size(), 2u);
    // The views were loaded under the old consent, so changing it has to discard them at once; no
    // frame runs between the switch and the check.
    panel->SwitchPersonalizedAds();
    EXPECT_TRUE(primary->Banners().empty());
    panel->SwitchPersonalizedAds();
    panel->ShowBanner();
    Frames(10);
    // One load came from the first banner and one from the banner asked for after the switches.
    // Consent has been turned on and off again, so the second request must carry the mark for
    // non-personalized ads.
    EXPECT_EQ(LoadsOf("b0"), 2);
    EXPECT_EQ(primary->Loads().back().extras.at("npa"), "1");
}

// The panel confirms the press before it calls the façade, and the façade then refuses for want of
// a connection. That gives two toasts, in this order.
TEST_F(DiagnosticsTest, RewardedWithoutInternetToastsTwice) {
    Simulate({}, {});
    MakeFacade();
    tf::Application::ForceReachability("offline");
    tf::CreateObject("panel").AddComponent<TestAdNetworks>()->ShowRewarded();
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Calling Rewarded", "Internet connectivity is required! (long)"}));
}

TEST_F(DiagnosticsTest, ThePanelsRewardCallbackToasts) {
    tf::AdNetworkConfig p;
    p.initLatency = 0;
    p.defaults.latency = 0.1f;
    Simulate(p, {});
    MakeFacade();
    data->UpdatePending = false;
    facade->IntializeAds();
    // 15 frames are 0.3 s, enough for a start without delay and a load that takes 0.1 s, so a
    // rewarded ad is ready when the panel asks.
    Frames(15);
    tf::CreateObject("panel").AddComponent<TestAdNetworks>()->ShowRewarded();
    Frames(1);
    primary->FinishShownAd();
    // The reward is raised off the main thread and posted back, so it arrives a frame or more
    // after the ad finishes.
    Frames(3);
    EXPECT_EQ(Toasts().back(), "User has been Rewarded (long)");
}

}  // namespace
}  // namespace tftest
