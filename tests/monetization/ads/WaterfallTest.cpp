// The primary network's tiers: banner and medium-rectangle passes, interstitial and rewarded
// queries, the requests' extras and the test ad units.

#include <gtest/gtest.h>

#include "monetization/ads/AdsFixture.h"

namespace tftest {
namespace {

// Checks how the primary network's controller walks its ad tiers when units fill or fail. Fill
// sets up the simulator and the facade, calls on the facade or admob send requests, and frames
// carry each result back to the controller. The tests then compare the units requested with the
// tier index the controller holds. Tier units are named by a kind letter and a tier number, so b1
// is the banner of tier 1.
class WaterfallTest : public AdsFixture {
public:
    /// The primary network fills exactly the units listed.
    void Fill(std::initializer_list<const char*> filled, int tiers = 3) {
        tf::AdNetworkConfig p, s;
        p.initLatency = 0;
        p.defaults.latency = 0.1f;
        p.defaults.fill = false;
        // Each listed unit copies the defaults first, so it keeps the 0.1 s latency and differs
        // only in that it fills.
        for (const char* unit : filled) {
            p.entries[unit] = p.defaults;
            p.entries[unit].fill = true;
        }
        Simulate(p, s);
        MakeFacade(tiers);
        // A pending update would hold back the interstitial and rewarded requests.
        data->UpdatePending = false;
    }
    // Long enough for three 0.1 s loads in a row with their failures handed over in between, so a
    // whole pass over the tiers ends within it.
    void Settle() { Frames(40); }

    // Requested units that start with the prefix, in request order and with repeats kept, so a
    // second load of the same tier shows up. The published test units start with another letter
    // and are not counted.
    std::vector<std::string> BannerLoads(char prefix) const {
        std::vector<std::string> units;
        for (const auto& l : primary->Loads())
            if (l.adUnitId[0] == prefix) units.push_back(l.adUnitId);
        return units;
    }
};

// The banner and the medium rectangle run the same pass over the tiers.
struct ViewKind {
    const char* name;
    char prefix;
    // Member pointers let one test body drive both kinds. The flag asks for a new pass from tier
    // 0.
    void (MonetizationManager::*show)(bool);
    void (MonetizationManager::*destroy)();
    int AdmobMonetization::*index;
    int height;
    tf::AdPosition position;
};
const ViewKind kViews[] = {
    {"banner", 'b', &MonetizationManager::ShowBanner, &MonetizationManager::DestroyBanner, &AdmobMonetization::bannerIndex,
     50, tf::AdPosition::Bottom},
    {"mrec", 'm', &MonetizationManager::ShowMrec, &MonetizationManager::DestroyMrec, &AdmobMonetization::mrecIndex, 250,
     tf::AdPosition::TopRight},
};

// With only b1 filling, b0 is requested and fails, the index moves from 0 to 1, and b1 loads and
// stays; b2 is not requested. The medium rectangle does the same with m0 and m1.
TEST_F(WaterfallTest, AFailedTierPassesToTheNextWhichKeepsItsLoadedView) {
    for (const auto& v : kViews) {
        SCOPED_TRACE(v.name);
        TearDown();
        SetUp();
        const std::string tier1 = std::string(1, v.prefix) + "1";
        Fill({tier1.c_str()});
        (facade->*v.show)(false);
        Settle();
        EXPECT_EQ(admob->*v.index, 1);
        EXPECT_EQ(BannerLoads(v.prefix), (std::vector<std::string>{std::string(1, v.prefix) + "0", tier1}));
        const auto views = primary->Banners();
        ASSERT_EQ(views.size(), 2u) << "tier 0 keeps its failed view";
        EXPECT_EQ(views[1].state, tf::PrimaryAdSimulator::AdState::Loaded);
        EXPECT_TRUE(views[1].visible);
        EXPECT_EQ(views[1].size.height, v.height);
        EXPECT_EQ(views[1].position, v.position);

        (facade->*v.show)(false);
        Settle();
        EXPECT_EQ(BannerLoads(v.prefix).size(), 2u) << "a loaded view is shown again without a load";
    }
}

// Three failures take the index through 0, 1 and 2 and back to 0, where the pass ends instead of
// starting over. The request count tells the calls apart: 3 after the first show, still 3 after a
// plain one, 6 after a reset, 9 after a destroy and a show.
TEST_F(WaterfallTest, WhenEveryTierFailsThePassWrapsAndStops) {
    for (const auto& v : kViews) {
        SCOPED_TRACE(v.name);
        TearDown();
        SetUp();
        Fill({});
        (facade->*v.show)(false);
        Settle();
        const std::string p(1, v.prefix);
        EXPECT_EQ(BannerLoads(v.prefix), (std::vector<std::string>{p + "0", p + "1", p + "2"}));
        EXPECT_EQ(admob->*v.index, 0);
        (facade->*v.show)(false);
        Settle();
        EXPECT_EQ(BannerLoads(v.prefix).size(), 3u) << "tier 0 only re-shows its failed view";

        (facade->*v.show)(true);  // a new pass from tier 0
        Settle();
        EXPECT_EQ(BannerLoads(v.prefix).size(), 6u);
        EXPECT_EQ(primary->Banners().size(), 3u) << "the old views were destroyed";

        (facade->*v.destroy)();
        EXPECT_TRUE(primary->Banners().empty());
        EXPECT_EQ(admob->*v.index, 0) << "destroying keeps the index";
        (facade->*v.show)(false);
        Settle();
        EXPECT_EQ(BannerLoads(v.prefix).size(), 9u) << "after a destroy the tiers load again";
    }
}

TEST_F(WaterfallTest, ForceResetStartsAgainFromTierZeroEvenWithALoadedView) {
    Fill({"b1"});
    facade->ShowBanner(false);
    Settle();
    ASSERT_EQ(admob->bannerIndex, 1);
    facade->ShowBanner(true);
    // One frame is too short for b0 to fail, so the restart is seen before the pass moves on to b1
    // with the fourth load.
    Frames(1);
    EXPECT_EQ(admob->bannerIndex, 0);
    EXPECT_EQ(BannerLoads('b'), (std::vector<std::string>{"b0", "b1", "b0"}));
    Settle();
    EXPECT_EQ(admob->bannerIndex, 1);
    EXPECT_EQ(BannerLoads('b').size(), 4u);
}

// With one tier, the index after 0 is 0 again. Reaching it ends the pass, so a unit that fails is
// not requested over and over.
TEST_F(WaterfallTest, OneTierWrapsToItselfWithoutASecondRequest) {
    Fill({}, 1);
    facade->ShowBanner(false);
    Settle();
    EXPECT_EQ(BannerLoads('b'), std::vector<std::string>{"b0"});
    EXPECT_EQ(admob->bannerIndex, 0);
}

TEST_F(WaterfallTest, InterstitialAndRewardedQueriesStopAtTheFirstLoadedTier) {
    Fill({"i1", "r1"});
    facade->IntializeAds();
    Settle();
    for (const char* u : {"i0", "i1", "i2", "r0", "r1", "r2"}) EXPECT_EQ(LoadsOf(u), 1) << u << ": preloaded once";

    // The query has side effects: it reloads an empty tier that it passes and stores the tier it
    // stops at. Here i0 goes from one load to two and i1 answers.
    EXPECT_TRUE(admob->IsInterstitialLoaded());
    EXPECT_EQ(admob->interstitialIndex, 1);
    EXPECT_EQ(LoadsOf("i0"), 2) << "tier 0 had nothing and loads again";
    EXPECT_EQ(LoadsOf("i2"), 1) << "tiers after the loaded one are not touched";
    EXPECT_TRUE(admob->IsRewardedLoaded());
    EXPECT_EQ(admob->rewardedIndex, 1);

    // Shown and closed: the same tier loads its next ad.
    admob->ShowInterstitialAd();
    Frames(1);
    ASSERT_TRUE(primary->Shown());
    EXPECT_EQ(primary->Shown()->adUnitId, "i1");
    primary->CloseShownAd();
    // The close is raised on the worker and posted before the controller can react, so one frame
    // might not be enough.
    Frames(3);
    EXPECT_EQ(LoadsOf("i1"), 2);
}

TEST_F(WaterfallTest, WithNothingLoadedEveryTierLoadsAgain) {
    Fill({});
    facade->IntializeAds();
    Settle();
    EXPECT_FALSE(admob->IsInterstitialLoaded());
    EXPECT_FALSE(admob->IsRewardedLoaded());
    // One load comes from the start and one from the query, as no loaded tier stopped it early.
    for (const char* u : {"i0", "i1", "i2", "r0", "r1", "r2"}) EXPECT_EQ(LoadsOf(u), 2) << u;
    // -1 means that no tier is loaded, unlike the banner index, which wraps to 0.
    EXPECT_EQ(admob->interstitialIndex, -1);
}

TEST_F(WaterfallTest, UpdatePendingRequestsNoInterstitialOrRewarded) {
    Fill({"i0", "r0"});
    data->UpdatePending = true;
    facade->IntializeAds();
    Settle();
    EXPECT_FALSE(admob->IsInterstitialLoaded());
    EXPECT_TRUE(primary->Loads().empty());
    // Loaded before the switch: still shown.
    data->UpdatePending = false;
    admob->RequestAds();
    Settle();
    // The switch holds back new requests only; an ad that is already loaded still counts.
    data->UpdatePending = true;
    EXPECT_TRUE(admob->IsInterstitialLoaded());
}

TEST_F(WaterfallTest, EveryLoadCarriesNpaFollowingTheFlag) {
    Fill({});
    facade->ShowBanner(false);
    Frames(1);
    MonetizationConstants::SetPersonalizedAds(true);
    admob->RequestAds();
    Frames(1);
    const auto loads = primary->Loads();
    // One banner, three interstitials and three rewarded ads. Two frames are too few for b0 to
    // fail and add b1. The banner went out before the flag changed, so it alone carries 1.
    ASSERT_EQ(loads.size(), 7u);
    EXPECT_EQ(loads[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    for (size_t i = 1; i < loads.size(); ++i) EXPECT_EQ(loads[i].extras.at("npa"), "0") << loads[i].adUnitId;
}

TEST_F(WaterfallTest, TestAdsUseThePublishedUnitsOnceTheSdkHasStarted) {
    Fill({});
    admob->TestAds = true;
    facade->ShowBanner(false);
    Frames(1);
    EXPECT_EQ(BannerLoads('b'), std::vector<std::string>{"b0"}) << "before the start, the tier's own setting";
    facade->IntializeAds();
    Frames(5);
    // A set is enough, since only the presence of a unit matters here and not how many tiers asked
    // for it.
    std::set<std::string> units;
    for (const auto& l : primary->Loads()) units.insert(l.adUnitId);
    EXPECT_TRUE(units.count("ca-app-pub-3940256099942544/1033173712"));
    EXPECT_TRUE(units.count("ca-app-pub-3940256099942544/5224354917"));
    EXPECT_FALSE(units.count("i0"));
    facade->ShowBanner(true);
    facade->ShowMrec(true);
    Frames(1);
    EXPECT_EQ(primary->Loads().back().adUnitId, "ca-app-pub-3940256099942544/6300978111") << "the MREC uses the banner unit";
    // The banner was asked for before the medium rectangle, so its request is the second to last.
    EXPECT_EQ(primary->Loads()[primary->Loads().size() - 2].adUnitId, "ca-app-pub-3940256099942544/6300978111");
}

// The failure of b0 is posted by the fifth frame, yet the index stays at 0 until the sixth runs
// the posted action. The controller's state thus changes on the main thread and not in the middle
// of a frame's work.
TEST_F(WaterfallTest, LoadFailuresReachTheControllerOnlyOnTheMainThread) {
    Fill({"b2"});
    facade->ShowBanner(false);
    Frames(5);  // the failure of b0 is raised on the worker and posted
    EXPECT_EQ(admob->bannerIndex, 0);
    EXPECT_EQ(primary->PendingMainThreadActions(), 1u);
    Frames(1);
    EXPECT_EQ(admob->bannerIndex, 1) << "the posted action ran on the main thread";
    Settle();
    EXPECT_EQ(admob->bannerIndex, 2);
    EXPECT_TRUE(Toasts().empty()) << "no diagnostics while the switch is off";

    // With the diagnostics on, each failure is announced with its tier.
    AdmobLogs::LogsEnabled = true;
    // The reset sends the pass through b0 and b1 again before b2 fills, which gives two messages.
    facade->ShowBanner(true);
    Settle();
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"0 : Failed To Load Banner (long)", "1 : Failed To Load Banner (long)"}));
}

TEST_F(WaterfallTest, ADestroyedTierIgnoresLateEvents) {
    Fill({"i0"});
    facade->IntializeAds();
    Settle();
    ASSERT_TRUE(admob->IsInterstitialLoaded());
    admob->ShowInterstitialAd();
    Frames(1);
    // Destroyed while its ad is on screen. With the tier alive, the close would request i0 a
    // second time.
    tf::DestroyNow(&admob->ecpmAdmob[0]->GetSceneObject());
    primary->CloseShownAd();
    Frames(3);  // the closed action finds its tier gone and does nothing
    EXPECT_EQ(LoadsOf("i0"), 1);
}

}  // namespace
}  // namespace tftest
