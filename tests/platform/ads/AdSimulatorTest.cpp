// The ad SDK simulators: configuration, timing, threads, shown ads and their events.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ads/AdSimConfig.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/ads/SecondaryAdSimulator.h"
#include "platform/scene/Dump.h"
#include "platform/scene/SceneFile.h"
#include "support/RuntimeFixture.h"

namespace tftest {
namespace {

using tf::AdScriptAction;
using State = tf::PrimaryAdSimulator::AdState;

// Simulated seconds per update. The latencies below are multiples of it, so a load or a start
// falls due exactly at the end of a step.
constexpr float kStep = 0.1f;

// Works for both simulators, as it needs nothing but Update. It takes whole steps, so 0.5 s means
// five updates, and the slack keeps float rounding from adding a sixth.
template <class Sim>
void Advance(Sim& sim, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) sim.Update(kStep);
}

TEST(AdSimConfig, ReadsBehavioursWithDefaults) {
    const auto config = tf::ParseAdSimConfig(R"({
        "primary": {"units": {"u1": {"fill": false}}, "default": {"latency": 2, "duration": 7}, "initLatency": 0},
        "secondary": {"placements": {"Rewarded": {"sequence": ["nofill", "fill"], "show": {"after": 1.5, "then": "finish"}},
                                     "Bonus": {"format": "rewarded"}}}
    })", "ads.json");
    EXPECT_EQ(config.primary.initLatency, 0);
    const auto& u1 = config.primary.For("u1");
    EXPECT_FALSE(u1.fill);
    // In the text "u1" stands before "default", so the defaults have to be applied whatever the
    // reading order: u1 sets only its fill and takes latency 2 and duration 7 from there.
    EXPECT_EQ(u1.latency, 2) << "an entry starts from the default, whatever the member order";
    EXPECT_EQ(u1.duration, 7);
    // A unit without an entry is answered with the defaults.
    EXPECT_TRUE(config.primary.For("other").fill);
    const auto& rewarded = config.secondary.For("Rewarded");
    // The words become booleans, "nofill" false and "fill" true, one for each load in turn.
    EXPECT_EQ(rewarded.sequence, (std::vector<bool>{false, true}));
    EXPECT_EQ(rewarded.then, AdScriptAction::Finish);
    EXPECT_EQ(rewarded.after, 1.5f);
    EXPECT_FALSE(rewarded.format) << "left to the placement's id";
    EXPECT_EQ(config.secondary.For("Bonus").format, tf::AdFormat::Rewarded);
}

TEST(AdSimConfig, BadInputNamesFileAndPath) {
    // The path leads to the offending member, with list positions in brackets, so the second
    // sequence entry is sequence[1]. It is empty when the text is no JSON or its root is no
    // object. A missing "then" is reported at the "show" object that lacks it, and members that
    // belong to one network only, such as "format", are refused in the other.
    const struct {
        const char* text;
        const char* path;
    } cases[] = {
        {"{", ""},
        {"[]", ""},
        {R"({"tertiary": {}})", "tertiary"},
        {R"({"primary": {"units": {"u": {"fill": 1}}}})", "primary.units.u.fill"},
        {R"({"primary": {"default": {"latency": -1}}})", "primary.default.latency"},
        {R"({"primary": {"placements": {}}})", "primary.placements"},
        {R"({"secondary": {"placements": {"p": {"sequence": ["fill", "maybe"]}}}})", "secondary.placements.p.sequence[1]"},
        {R"({"secondary": {"default": {"show": {"after": 1}}}})", "secondary.default.show"},
        {R"({"secondary": {"default": {"show": {"then": "explode"}}}})", "secondary.default.show.then"},
        {R"({"primary": {"initLatency": "soon"}})", "primary.initLatency"},
        {R"({"secondary": {"placements": {"p": {"format": "video"}}}})", "secondary.placements.p.format"},
        {R"({"primary": {"default": {"format": "rewarded"}}})", "primary.default.format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            tf::ParseAdSimConfig(c.text, "my/ads.json");
            // Reached only if nothing was thrown; the try block is used because the exception's
            // file and path are checked too.
            ADD_FAILURE() << "accepted";
        } catch (const tf::SceneError& e) {
            EXPECT_EQ(e.File(), "my/ads.json");
            EXPECT_EQ(e.Path(), c.path) << e.what();
        }
    }
    // A file that cannot be read gives the same exception type as one with bad content.
    EXPECT_THROW(tf::LoadAdSimConfig("/nonexistent/ads.json"), tf::SceneError);
}

TEST(PrimaryAdSimulator, CallbacksComeFromTheWorkerAndPostedActionsRunOnUpdate) {
    tf::AdNetworkConfig config;
    config.initLatency = 0.5f;
    auto sim = std::make_shared<tf::PrimaryAdSimulator>(config);
    const auto mainThread = std::this_thread::get_id();
    // Atomic because they are written by callbacks and read by the test. The plain
    // completionThread is written before `completed` is set and read after it, so that order makes
    // it visible.
    std::atomic<bool> completed{false}, ranOnMain{false};
    std::thread::id completionThread;
    sim->Initialize([&] {
        completionThread = std::this_thread::get_id();
        completed = true;
        sim->PostToMainThread([&] { ranOnMain = std::this_thread::get_id() == mainThread; });
    });
    // Four of the five steps that make up the 0.5 s start.
    Advance(*sim, 0.4f);
    EXPECT_FALSE(completed) << "initialisation takes its time";
    Advance(*sim, 0.1f);
    EXPECT_TRUE(completed);
    EXPECT_NE(completionThread, mainThread);
    // An action posted by the worker is not run in the update that led to it, so code that relies
    // on one needs a further update.
    EXPECT_EQ(sim->PendingMainThreadActions(), 1u) << "posted during this update: runs in the next";
    EXPECT_FALSE(ranOnMain);
    sim->Update(kStep);
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(sim->Initialized());
}

TEST(PrimaryAdSimulator, LoadsFollowLatencyFillAndSequence) {
    tf::AdNetworkConfig config;
    config.defaults.latency = 0.3f;
    // Copied from the defaults because an entry replaces them as a whole; a newly made one would
    // not have the 0.3 s latency.
    config.entries["seq"] = config.defaults;
    config.entries["seq"].sequence = {false, true};
    config.entries["none"] = config.defaults;
    config.entries["none"].fill = false;
    auto sim = std::make_shared<tf::PrimaryAdSimulator>(config);

    auto ad = sim->CreateInterstitial("seq");
    ad->Load(tf::AdRequest::Builder().AddExtra("npa", "1").Build());
    Advance(*sim, 0.2f);
    EXPECT_FALSE(ad->IsLoaded());
    // Completes the 0.3 s of the first load, which takes the false at the head of the sequence.
    Advance(*sim, 0.1f);
    EXPECT_FALSE(ad->IsLoaded()) << "the first load of the sequence fails";
    // The same ad object is loaded again and takes the next value, true.
    ad->Load(tf::AdRequest::Builder().Build());
    Advance(*sim, 0.3f);
    EXPECT_TRUE(ad->IsLoaded());

    std::atomic<int> failures{0};
    std::thread::id failThread;
    auto view = sim->CreateBanner("none", tf::AdSize::Fixed(300, 250), tf::AdPosition::TopRight);
    view->OnAdFailedToLoad.Subscribe([&](const std::string& why) {
        failThread = std::this_thread::get_id();
        EXPECT_EQ(why, "No fill");
        ++failures;
    });
    view->Load(tf::AdRequest::Builder().Build());
    Advance(*sim, 0.3f);
    EXPECT_EQ(failures, 1);
    EXPECT_NE(failThread, std::this_thread::get_id());

    const auto loads = sim->Loads();
    // Failed loads are recorded as well: two for "seq" and one for "none", in the order they were
    // requested.
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0].extras.at("npa"), "1");
    EXPECT_TRUE(loads[1].extras.empty());
    EXPECT_EQ(loads[2].kind, tf::PrimaryAdSimulator::AdKind::Banner);
}

TEST(PrimaryAdSimulator, BannersShowOnceLoadedUnlessHidden) {
    auto sim = std::make_shared<tf::PrimaryAdSimulator>();
    auto shown = sim->CreateBanner("a", tf::AdSize::AnchoredAdaptive(320), tf::AdPosition::Bottom);
    auto hidden = sim->CreateBanner("b", tf::AdSize::Fixed(300, 250), tf::AdPosition::TopRight);
    shown->Load(tf::AdRequest::Builder().Build());
    hidden->Load(tf::AdRequest::Builder().Build());
    // Hidden while still loading; the wish has to be remembered, or the finished load would reveal
    // the banner.
    hidden->Hide();
    Advance(*sim, 0.5f);
    // A copy of the state at this moment, which is why it is fetched again after Show and Destroy.
    auto banners = sim->Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].state, State::Loaded);
    EXPECT_TRUE(banners[0].visible);
    EXPECT_EQ(banners[0].size.height, 50);
    EXPECT_FALSE(banners[1].visible);
    hidden->Show();
    EXPECT_TRUE(sim->Banners()[1].visible);
    shown->Destroy();
    banners = sim->Banners();
    // Destroy takes the banner out of the list at once, without an update, so "b" moves to the
    // front.
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnitId, "b");
}

TEST(PrimaryAdSimulator, FullScreenAdsEndWithTheirEvents) {
    enum class Do { Close, Skip, Finish, Countdown };
    // The reward depends on finishing or on sitting out the 1 s countdown. The last case closes a
    // rewarded ad at once, so it earns nothing but still reports its close.
    const struct {
        Do action;
        bool rewarded;
        int rewards;
    } cases[] = {
        {Do::Close, false, 0}, {Do::Skip, true, 0}, {Do::Finish, true, 1}, {Do::Countdown, true, 1}, {Do::Close, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        tf::AdNetworkConfig config;
        config.defaults.latency = 0.1f;
        config.defaults.duration = 1.0f;
        auto sim = std::make_shared<tf::PrimaryAdSimulator>(config);
        std::atomic<int> rewards{0}, closes{0};
        // Only one of the two is created in a pass; the other stays null, which is why later uses
        // choose by `rewarded`.
        std::shared_ptr<tf::InterstitialAd> interstitial;
        std::shared_ptr<tf::RewardedAd> rewarded;
        if (c.rewarded) {
            rewarded = sim->CreateRewarded("r");
            rewarded->OnUserEarnedReward.Subscribe([&] { ++rewards; });
            rewarded->OnAdClosed.Subscribe([&] { ++closes; });
            rewarded->Load(tf::AdRequest::Builder().Build());
        } else {
            interstitial = sim->CreateInterstitial("i");
            interstitial->OnAdClosed.Subscribe([&] { ++closes; });
            interstitial->Load(tf::AdRequest::Builder().Build());
        }
        Advance(*sim, 0.1f);
        c.rewarded ? rewarded->Show() : interstitial->Show();
        ASSERT_TRUE(sim->Shown());
        // An ad can be shown once per load; showing another needs a new Load.
        EXPECT_FALSE(c.rewarded ? rewarded->IsLoaded() : interstitial->IsLoaded()) << "a shown ad is used up";
        switch (c.action) {
            case Do::Close: sim->CloseShownAd(); break;
            case Do::Skip: sim->SkipShownAd(); break;
            case Do::Finish: sim->FinishShownAd(); break;
            case Do::Countdown:
                // Passes the 1 s duration. The reward is delivered during these updates, ahead of
                // the close, while the other cases get both in the single update below.
                Advance(*sim, 1.1f);
                EXPECT_EQ(rewards, 1) << "the countdown earns the reward";
                EXPECT_TRUE(sim->Shown()) << "and the ad waits for its close";
                sim->CloseShownAd();
                break;
        }
        EXPECT_EQ(closes, 0) << "events follow on the worker, not inside the call";
        sim->Update(kStep);
        EXPECT_EQ(rewards, c.rewards);
        // However the ad ends, its close is reported exactly once.
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(sim->Shown());
    }
}

TEST(PrimaryAdSimulator, AScriptEndsTheShownAd) {
    tf::AdNetworkConfig config;
    config.defaults.latency = 0.1f;
    // Stands in for a player: the shown ad finishes itself after 0.5 s, with no call from the
    // test.
    config.defaults.then = AdScriptAction::Finish;
    config.defaults.after = 0.5f;
    auto sim = std::make_shared<tf::PrimaryAdSimulator>(config);
    std::atomic<int> rewards{0}, closes{0};
    auto ad = sim->CreateRewarded("r");
    ad->OnUserEarnedReward.Subscribe([&] { ++rewards; });
    ad->OnAdClosed.Subscribe([&] { ++closes; });
    ad->Load(tf::AdRequest::Builder().Build());
    Advance(*sim, 0.1f);
    ad->Show();
    // Four steps leave the ad up; the fifth reaches 0.5 s, and in it the ad goes and both events
    // arrive.
    Advance(*sim, 0.4f);
    EXPECT_TRUE(sim->Shown());
    Advance(*sim, 0.1f);
    EXPECT_FALSE(sim->Shown());
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
}

TEST(PrimaryAdSimulator, ReleasedWithWorkPendingOrFromAHandler) {
    // Pending loads and events are dropped with the simulator; its worker ends cleanly.
    {
        auto sim = std::make_shared<tf::PrimaryAdSimulator>();
        auto ad = sim->CreateRewarded("r");
        ad->Load(tf::AdRequest::Builder().Build());
        // No update follows, so the load and the start are still waiting when the block ends.
        sim->Initialize([] {});
    }
    // A handler may drop a reference on the worker while the frame's caller still holds one.
    auto sim = std::make_shared<tf::PrimaryAdSimulator>();
    // Watches the simulator without keeping it alive, to tell whether the last reference really is
    // the last.
    std::weak_ptr<tf::PrimaryAdSimulator> weak = sim;
    std::atomic<bool> done{false};
    // The lambda is mutable so that it can reset its own captured reference. `sim` still holds the
    // object at that moment, so the worker does not destroy the simulator it is running in.
    sim->Initialize([keep = std::shared_ptr<tf::PrimaryAdSimulator>(sim), &done]() mutable {
        keep.reset();
        done = true;
    });
    sim->Update(1.0f);
    EXPECT_TRUE(done);
    sim.reset();
    // Would fail if a finished callback or the worker kept a reference.
    EXPECT_TRUE(weak.expired());
}

// Writes each event down as one line of text. It needs no lock because this network calls its
// listeners on the thread that calls Update, unlike the primary one; the test checks that through
// `thread`.
struct Listener : tf::SecondaryAdListener {
    std::vector<std::string> heard;
    std::thread::id thread;
    void OnAdsReady(const std::string& p) override { Note("ready " + p); }
    void OnAdsError(const std::string& m) override { Note("error " + m); }
    void OnAdsStart(const std::string& p) override { Note("start " + p); }
    void OnAdsFinish(const std::string& p, tf::ShowResult r) override {
        Note("finish " + p + (r == tf::ShowResult::Finished ? " finished" : r == tf::ShowResult::Skipped ? " skipped" : " failed"));
    }
    void Note(std::string s) {
        // Overwritten by each event, so it tells the thread of the latest one.
        thread = std::this_thread::get_id();
        heard.push_back(std::move(s));
    }
};

TEST(SecondaryAdSimulator, PlacementsLoadAfterInitialisationAndReportHowTheyEnded) {
    tf::AdNetworkConfig config;
    config.initLatency = 0.5f;
    config.defaults.latency = 0.2f;
    config.defaults.duration = 1.0f;
    // A configured placement begins loading once the network has started; others wait until
    // someone asks about them.
    config.entries["Rewarded"] = config.defaults;
    tf::SecondaryAdSimulator sim(config);
    Listener listener;
    sim.AddListener(&listener);
    tf::SecondaryMetaData gdpr("gdpr");
    gdpr.Set("consent", "false");
    // Set before Initialize, because the snapshot checked below is taken at that call.
    sim.SetMetaData(gdpr);
    sim.Initialize("1234", true, true);
    EXPECT_FALSE(sim.IsReady("Rewarded"));
    Advance(sim, 0.5f);
    EXPECT_TRUE(sim.IsInitialized());
    EXPECT_EQ(sim.MetaDataAtInit("gdpr").at("consent"), "false");
    EXPECT_FALSE(sim.IsReady("Interstitial")) << "an unknown placement starts loading when asked about";
    // Enough for both: "Rewarded" has been loading since the start, and "Interstitial" since the
    // question just above.
    Advance(sim, 0.2f);
    EXPECT_TRUE(sim.IsReady("Rewarded"));
    EXPECT_TRUE(sim.IsReady("Interstitial"));
    EXPECT_EQ(listener.thread, std::this_thread::get_id());

    // Closing counts as skipped or finished by the time watched. With a 1 s duration, closing
    // after about half a second is a skip and closing after a full second is a finish, while
    // SkipShownAd and FinishShownAd decide it without any waiting.
    const struct {
        bool (tf::SecondaryAdSimulator::*end)();
        float watch;
        const char* result;
    } cases[] = {
        {&tf::SecondaryAdSimulator::SkipShownAd, 0, "finish Rewarded skipped"},
        {&tf::SecondaryAdSimulator::CloseShownAd, 0.5f, "finish Rewarded skipped"},
        {&tf::SecondaryAdSimulator::CloseShownAd, 1.0f, "finish Rewarded finished"},
        {&tf::SecondaryAdSimulator::FinishShownAd, 0, "finish Rewarded finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(sim.IsReady("Rewarded"));
        // Cleared so the comparison below sees this show alone.
        listener.heard.clear();
        sim.Show("Rewarded");
        // Delivers the start event; it also adds 0.1 s to the time watched.
        sim.Update(kStep);
        Advance(sim, c.watch);
        (sim.*c.end)();
        sim.Update(kStep);
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"start Rewarded", c.result}));
        EXPECT_FALSE(sim.IsReady("Rewarded")) << "reloads after a show";
        // Lets the placement load again, which the next pass requires at its beginning.
        Advance(sim, 0.2f);
    }

    listener.heard.clear();
    // A placement that is not ready is not shown, but the listener still gets a finish, marked as
    // failed, so a caller waiting for the end is not left hanging.
    sim.Show("Nowhere");
    EXPECT_TRUE(listener.heard.empty()) << "callbacks never come inside the call";
    sim.Update(kStep);
    EXPECT_EQ(listener.heard.back(), "finish Nowhere failed");
}

TEST(SecondaryAdSimulator, TheBannerHidesAndShowsAgain) {
    tf::AdNetworkConfig config;
    config.initLatency = 0;
    config.defaults.latency = 0.2f;
    tf::SecondaryAdSimulator sim(config);
    sim.Initialize("1", false, true);
    // Even with no latency, the start is only carried out by an update.
    sim.Update(kStep);
    // Chosen before the banner is shown, and kept for it.
    sim.SetBannerPosition(tf::SecondaryBannerPosition::TopCenter);
    sim.ShowBanner("Banner");
    Advance(sim, 0.2f);
    // A copy, so visibility is read from a new Banner() call after each change.
    auto banner = sim.Banner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->state, tf::SecondaryAdSimulator::PlacementState::Ready);
    EXPECT_EQ(banner->position, tf::SecondaryBannerPosition::TopCenter);
    EXPECT_TRUE(banner->visible);
    sim.HideBanner();
    EXPECT_FALSE(sim.Banner()->visible);
    sim.ShowBanner("Banner");
    // No time passes between the two calls, so a banner that had to load again could not be
    // visible yet.
    EXPECT_TRUE(sim.Banner()->visible) << "the same banner, no new load";
    EXPECT_EQ(sim.State()["banner"]["shown"], true);
}

// Clears both SDKs after the runtime is gone, because InstallAdSimulators makes them current for
// the whole process.
class AdsSystemTest : public RuntimeFixture {
public:
    void TearDown() override {
        RuntimeFixture::TearDown();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        tf::SecondaryAdSdk::SetCurrent(nullptr);
    }
};

TEST_F(AdsSystemTest, TheFrameLoopDrivesTheSdksAndTheDumpShowsThem) {
    tf::AdSimConfig config;
    config.primary.defaults.latency = 0.1f;
    tf::InstallAdSimulators(config);
    // Current gives the general SDK interface; the cast reaches the simulator's own type and fails
    // if something else was installed.
    auto sim = std::dynamic_pointer_cast<tf::PrimaryAdSimulator>(tf::PrimaryAdSdk::Current());
    ASSERT_TRUE(sim);
    auto view = sim->CreateBanner("unit", tf::AdSize::Fixed(300, 250), tf::AdPosition::Center);
    // This load also adds the subsystem that updates the SDKs, so here the frames move the
    // simulator instead of calls from the test.
    view->Load(tf::AdRequest::Builder().Build());
    ASSERT_NE(runtime->GetSubsystem<tf::AdsSystem>(), nullptr) << "added by the first load";
    // Long enough for the 0.1 s load to complete, so the dump shows a loaded banner.
    Frames(6);
    const tf::Json dump = tf::DumpState(*runtime);
    ASSERT_TRUE(dump.contains("ads"));
    const tf::Json& banner = dump["ads"]["primary"]["banners"][0];
    EXPECT_EQ(banner["adUnit"], "unit");
    EXPECT_EQ(banner["size"], tf::Json::array({300, 250}));
    EXPECT_EQ(banner["position"], "Center");
    EXPECT_EQ(banner["shown"], true);
    // The secondary network was installed but never started, and the dump lists it all the same.
    EXPECT_EQ(dump["ads"]["secondary"]["initialized"], false);
}

}  // namespace
}  // namespace tftest
