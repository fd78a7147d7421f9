// The ad façade: gates and routing of every placement, and the reward callback.

#include <gtest/gtest.h>

#include <thread>

#include "monetization/ads/AdsFixture.h"

namespace tftest {
namespace {

enum class Placement { Banner, Mrec, Interstitial, Rewarded };
// None stands for a request that put nothing on screen, which is the expected outcome for closed
// gates and unknown values.
enum class Net { None, Primary, Secondary };

const char* Name(Placement p) {
    switch (p) {
        case Placement::Banner: return "banner";
        case Placement::Mrec: return "mrec";
        case Placement::Interstitial: return "interstitial";
        case Placement::Rewarded: return "rewarded";
    }
    // Reached just for a value outside the enumerators; it also gives the function a return on
    // each path.
    return "?";
}

class FacadeTest : public AdsFixture {
public:
    /// A façade whose networks have started; the primary tiers and the secondary placements
    /// have (or have not) filled as asked.
    void Ready(bool primaryFills, bool secondaryFills) {
        tf::AdNetworkConfig p, s;
        p.initLatency = s.initLatency = 0;
        p.defaults.latency = s.defaults.latency = 0.1f;
        p.defaults.fill = primaryFills;
        s.defaults.fill = secondaryFills;
        // The named placements are copied from the defaults after latency and fill have been set.
        // Copied earlier, they would miss both and the secondary network would ignore what the
        // test asked for.
        s.entries["Interstitial_Android"] = s.defaults;
        s.entries["Rewarded_Android"] = s.defaults;
        Simulate(p, s);
        MakeFacade();
        data->UpdatePending = false;  // so that the primary tiers preload
        facade->IntializeAds();
        // 0.3 s of frames against a load time of 0.1 s, so loads have ended, filled or not, when
        // the test goes on.
        Frames(15);
    }

    // Uses an empty reward callback and replaces whatever callback was stored; tests that watch
    // rewards call ShowRewarded themselves. The two frames let a queued show take effect before
    // Shown is asked.
    void Request(Placement p) {
        switch (p) {
            case Placement::Banner: facade->ShowBanner(false); break;
            case Placement::Mrec: facade->ShowMrec(false); break;
            case Placement::Interstitial: facade->ShowInterstitial(); break;
            case Placement::Rewarded: facade->ShowRewarded([] {}); break;
        }
        Frames(2);
    }

    /// Which network put the placement on screen (a banner counts from its request).
    Net Shown(Placement p) const {
        // Goes by the first letter of the unit, which works because MakeFacade names banner units
        // b0, b1 and so on, and medium rectangles m0, m1. It looks at loads, not views, so a
        // banner that did not fill still counts as requested.
        auto bannerLoads = [&](char prefix) {
            for (const auto& l : primary->Loads())
                if (l.adUnitId[0] == prefix) return true;
            return false;
        };
        switch (p) {
            case Placement::Banner:
                if (bannerLoads('b')) return Net::Primary;
                return secondary->Banner() ? Net::Secondary : Net::None;
            // The secondary network is not consulted, as the routing table has no medium rectangle
            // for it.
            case Placement::Mrec: return bannerLoads('m') ? Net::Primary : Net::None;
            case Placement::Interstitial:
            case Placement::Rewarded: {
                const auto kind = p == Placement::Interstitial ? tf::PrimaryAdSimulator::AdKind::Interstitial
                                                               : tf::PrimaryAdSimulator::AdKind::Rewarded;
                // Asks what is on screen now, so it has to be called before the ad is finished.
                // The kind is compared as well, so that an interstitial can't pass for a rewarded
                // ad.
                if (auto shown = primary->Shown(); shown && shown->kind == kind) return Net::Primary;
                const std::string placement = p == Placement::Interstitial ? "Interstitial_Android" : "Rewarded_Android";
                // This is the record of shows since the simulator was made, not the current state,
                // so each case needs fresh simulators.
                for (const auto& s : secondary->Shows())
                    if (s == placement) return Net::Secondary;
                return Net::None;
            }
        }
        return Net::None;
    }
};

// Returns a reference, so the test can set the value that routes the given placement through one
// call.
std::string& Field(ServerData& d, Placement p) {
    switch (p) {
        case Placement::Banner: return d.BannerData;
        case Placement::Mrec: return d.MrecData;
        case Placement::Interstitial: return d.InterstitialData;
        case Placement::Rewarded: return d.RewardedData;
    }
    return d.BannerData;
}

// The routing table as data: the networks tried, in order, for each placement and configuration.
// Banners and medium rectangles go to their network without asking; the others only to a
// network that has an ad.
std::vector<Net> Preference(Placement p, bool updatePending, const std::string& value) {
    using enum Net;
    // Medium rectangles have a single route: the primary network, with no update pending and the
    // exact value "Admob". In every other case the list is empty and nothing is shown.
    if (p == Placement::Mrec) return !updatePending && value == "Admob" ? std::vector{Primary} : std::vector<Net>{};
    // While an update is pending the configured value is not looked at. The secondary network is
    // the only candidate, with no fallback to the primary even when that one has an ad.
    if (updatePending) return {Secondary};
    const bool fullScreen = p == Placement::Interstitial || p == Placement::Rewarded;
    // The value names the first choice. Full-screen placements add the other network as a
    // fallback, while a banner stays with the one named.
    if (value == "Admob") return fullScreen ? std::vector{Primary, Secondary} : std::vector{Primary};
    if (value == "Zevra") return fullScreen ? std::vector{Secondary, Primary} : std::vector{Secondary};
    // Values are compared exactly, so "admob", "ZEVRA" and the empty string end here and show
    // nothing.
    return {};
}

// Runs 4 placements × 2 pending states × 5 values × 4 fill combinations, 160 cases, each on a
// rebuilt fixture. The expected network comes from walking Preference, which is written
// independently of the façade; a change to the routing has to be made in both.
TEST_F(FacadeTest, RoutingTable) {
    for (Placement p : {Placement::Banner, Placement::Mrec, Placement::Interstitial, Placement::Rewarded})
        for (bool pending : {false, true})
            for (const char* value : {"Admob", "Zevra", "admob", "ZEVRA", ""})
                for (bool primaryFills : {false, true})
                    for (bool secondaryFills : {false, true}) {
                        SCOPED_TRACE(std::string(Name(p)) + " pending=" + (pending ? "1" : "0") + " value=\"" + value +
                                     "\" primary=" + (primaryFills ? "1" : "0") + " secondary=" + (secondaryFills ? "1" : "0"));
                        // Loads and shows are remembered by the simulators, so without a restart
                        // an earlier case would answer for this one.
                        TearDown();
                        SetUp();
                        Ready(primaryFills, secondaryFills);
                        // Set after Ready, which needs the flag to be false for the primary tiers
                        // to preload. Set before it, the primary network would have no ad in the
                        // pending cases and a wrong route to it would go unnoticed.
                        data->UpdatePending = pending;
                        Field(*data, p) = value;
                        Request(p);
                        const bool fullScreen = p == Placement::Interstitial || p == Placement::Rewarded;
                        Net expected = Net::None;
                        for (Net n : Preference(p, pending, value)) {
                            // A banner or medium rectangle goes to the first network listed,
                            // whatever the fill. For an interstitial with "Zevra", an empty
                            // secondary and a filled primary, the first entry is passed over and
                            // the expected answer is Primary; with an update pending the list ends
                            // after Secondary and the answer is None.
                            const bool has = !fullScreen || (n == Net::Primary ? primaryFills : secondaryFills);
                            if (has) {
                                expected = n;
                                break;
                            }
                        }
                        EXPECT_EQ(Shown(p), expected);
                    }
}

TEST_F(FacadeTest, Gates) {
    enum class Gate { Offline, RemoveAds, ChinaMobile };
    for (Gate gate : {Gate::Offline, Gate::RemoveAds, Gate::ChinaMobile})
        for (Placement p : {Placement::Banner, Placement::Mrec, Placement::Interstitial, Placement::Rewarded}) {
            SCOPED_TRACE(std::string(Name(p)) + " gate " + std::to_string(static_cast<int>(gate)));
            TearDown();
            SetUp();
            // Both networks have ads before the gate closes, so an empty screen can be put down to
            // the gate and not to a lack of fill.
            Ready(true, true);
            switch (gate) {
                case Gate::Offline: tf::Application::ForceReachability("offline"); break;
                case Gate::RemoveAds: MonetizationConstants::SetRemoveAds(true); break;
                case Gate::ChinaMobile: check->SetIsChinaMobile(true); break;
            }
            int rewards = 0;
            // Stands for a callback left by an earlier request. It assigns 100 while the new one
            // adds 1, so the final number tells which of them ran.
            facade->onRewardComplete = [&] { rewards = 100; };
            if (p == Placement::Rewarded)
                facade->ShowRewarded([&] { ++rewards; });
            else
                Request(p);
            Frames(2);
            Net expected = Net::None;
            if (p == Placement::Rewarded && gate == Gate::RemoveAds) expected = Net::Primary;    // not gated
            // The value is still the default "Admob" and the primary network has an ad, so the
            // table alone would give Primary. On such a device the rewarded request must go to the
            // secondary instead.
            if (p == Placement::Rewarded && gate == Gate::ChinaMobile) expected = Net::Secondary;  // only there
            EXPECT_EQ(Shown(p), expected);
            if (p == Placement::Rewarded && gate == Gate::Offline) {
                EXPECT_EQ(Toasts(), std::vector<std::string>{"Internet connectivity is required! (long)"});
                // Pays the reward by hand to see which callback is stored. The offline request has
                // to return before replacing it: 100 means the earlier one is still there, 1 would
                // mean it was overwritten.
                facade->RewardedVideoComplete();
                EXPECT_EQ(rewards, 100) << "the previous callback stays";
            } else {
                EXPECT_TRUE(Toasts().empty());
            }
        }
}

// The façade stores a single callback, and a later request overwrites it even when that request
// shows nothing. The finished ad was opened by the first request, yet it pays the second one's
// callback.
TEST_F(FacadeTest, OnlyTheLatestRewardCallbackIsInvokedEachTimeTheSecondaryFinishes) {
    Ready(false, true);
    data->RewardedData = "Zevra";
    int first = 0, second = 0;
    facade->ShowRewarded([&] { ++first; });
    facade->ShowRewarded([&] { ++second; });  // the first request's ad is on screen: this one shows nothing
    Frames(1);
    secondary->FinishShownAd();
    Frames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A skipped ad pays nothing; a finished interstitial of this network pays the stored callback.
    Frames(10);
    facade->ShowRewarded([&] { ++second; });
    Frames(1);
    secondary->SkipShownAd();
    Frames(1);
    EXPECT_EQ(second, 1);
    Frames(10);
    data->InterstitialData = "Zevra";
    facade->ShowInterstitial();
    Frames(1);
    secondary->FinishShownAd();
    Frames(1);
    EXPECT_EQ(second, 2) << "the callback is not cleared and any finished placement pays it";
}

TEST_F(FacadeTest, ThePrimaryRewardReachesTheGameOnTheMainThread) {
    Ready(true, false);
    // The test body drives the frames itself, so its own thread is the main thread.
    const auto mainThread = std::this_thread::get_id();
    std::thread::id rewardedOn;
    int rewards = 0;
    facade->ShowRewarded([&] {
        rewardedOn = std::this_thread::get_id();
        ++rewards;
    });
    Frames(1);
    ASSERT_TRUE(primary->Shown());
    primary->FinishShownAd();
    // After this frame the reward has been posted but not run. Zero rewards and two pending
    // actions together show that the hand-over goes through the queue; the next frame empties it.
    Frames(1);  // the SDK raises the reward on its worker and the tier posts it
    EXPECT_EQ(rewards, 0) << "nothing reaches the game from the worker thread";
    EXPECT_EQ(primary->PendingMainThreadActions(), 2u) << "reward and closed, posted";
    Frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(rewardedOn, mainThread);
    // The first load was the preload in Ready, and the second follows the closed ad.
    EXPECT_EQ(LoadsOf("r0"), 2) << "the closed tier loads its next rewarded ad";
}

TEST_F(FacadeTest, APrimaryRewardCallbackMayAskForTheNextRewardedAd) {
    // The callback replaces itself while it runs; its captures must outlive the call.
    struct Probe {
        bool alive = true;
        Probe() = default;
        Probe(const Probe&) = default;
        ~Probe() { alive = false; }
    };
    Ready(true, false);
    int rewards = 0, next = 0;
    bool aliveAfter = false;
    facade->ShowRewarded([&, probe = Probe{}] {
        ++rewards;
        // This request stores a new callback over the one that is running. If the façade invoked
        // its stored callback in place, the assignment would destroy these captures in the middle
        // of the call; it has to keep a copy alive until the call returns.
        facade->ShowRewarded([&] { ++next; });
        aliveAfter = probe.alive;
    });
    Frames(1);
    ASSERT_TRUE(primary->Shown());
    primary->FinishShownAd();
    // The first frame posts the reward and the second runs it, as in the test above.
    Frames(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(aliveAfter) << "the running callback was freed by the request it made";
    // The nested request has stored its callback, but no second ad has been finished, so it must
    // not be paid for the first.
    EXPECT_EQ(next, 0);
}

TEST_F(FacadeTest, HideAndDestroyReachBothNetworks) {
    Ready(true, true);
    facade->ShowBanner(false);
    facade->ShowMrec(false);
    Frames(10);
    ASSERT_EQ(primary->Banners().size(), 2u);
    facade->HideBanner();
    facade->HideMrec();
    // Hiding keeps the views, so both entries are still listed and just their visibility has
    // changed.
    for (const auto& b : primary->Banners()) EXPECT_FALSE(b.visible);
    // Moves the banner to the secondary network while the primary still holds its hidden one, so
    // that DestroyBanner has something to do on both.
    data->BannerData = "Zevra";
    facade->ShowBanner(false);
    Frames(10);
    ASSERT_TRUE(secondary->Banner());
    EXPECT_TRUE(secondary->Banner()->visible);
    facade->DestroyBanner();
    EXPECT_FALSE(secondary->Banner()->visible) << "the secondary banner is hidden, not destroyed";
    // The view that remains is the medium rectangle: destroying the banner must leave it alone
    // until DestroyMrec is called.
    ASSERT_EQ(primary->Banners().size(), 1u);
    facade->DestroyMrec();
    EXPECT_TRUE(primary->Banners().empty());
}

}  // namespace
}  // namespace tftest
