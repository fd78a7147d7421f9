// One façade request routed to a loaded ad: gates, routing and the primary network's tier query.

#include <benchmark/benchmark.h>

#include <memory>

#include "monetization/MonetizationManager.h"
#include "platform/ads/PrimaryAdSimulator.h"
#include "platform/android/AndroidBridge.h"
#include "platform/core/Application.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"

namespace {

// An SDK whose interstitials are always loaded and whose show does nothing, so that every
// iteration takes the same path.
class AlwaysLoaded final : public tf::PrimaryAdSdk {
    // Load is ignored and IsLoaded is true from the start, so an ad of this kind can be shown
    // straight after creation and stays loaded after each show.
    struct Ad final : tf::InterstitialAd {
        std::string unit;
        const std::string& AdUnitId() const override { return unit; }
        void Load(const tf::AdRequest&) override {}
        bool IsLoaded() const override { return true; }
        // A compiler barrier that emits no instructions: pending writes to memory count as
        // observed here, so the work leading up to the show is not optimised away.
        void Show() override { benchmark::ClobberMemory(); }
        void Destroy() override {}
    };

    struct Rewarded final : tf::RewardedAd {
        std::string unit;
        const std::string& AdUnitId() const override { return unit; }
        void Load(const tf::AdRequest&) override {}
        bool IsLoaded() const override { return true; }
        void Show() override { benchmark::ClobberMemory(); }
    };

public:
    // The callback is dropped without being run, as in PostToMainThread below, so nothing that
    // waits for either one happens under this SDK.
    void Initialize(std::function<void()>) override {}
    void PostToMainThread(std::function<void()>) override {}
    std::shared_ptr<tf::InterstitialAd> CreateInterstitial(std::string unit) override {
        auto ad = std::make_shared<Ad>();
        ad->unit = std::move(unit);
        return ad;
    }
    std::shared_ptr<tf::RewardedAd> CreateRewarded(std::string unit) override {
        auto ad = std::make_shared<Rewarded>();
        ad->unit = std::move(unit);
        return ad;
    }
    // There is no view to return here; the banner benchmark installs the simulator instead.
    std::shared_ptr<tf::BannerView> CreateBanner(std::string, tf::AdSize, tf::AdPosition) override { return nullptr; }
    void Update(float) override {}
};

// Both benchmarks install their SDK with SetCurrent before building this, so the SDK is already in
// place when the components are created and run their first frame.
struct World {
    World() {
        tf::Prefs::OpenInMemory();
        tf::Application::ForceReachability("online");
        tf::AndroidBridge::Select("none");
        tf::RuntimeOptions options;
        options.fixedFrameDuration = 1.0f / 60.0f;
        runtime = std::make_unique<tf::Runtime>(options);
        data = std::make_shared<ServerData>();
        data->UpdatePending = false;
        tf::SceneObject& root = tf::CreateObject("ads");
        auto* admob = root.AddComponent<AdmobMonetization>();
        // Emptied first so that the list holds exactly the three tiers made below, which share one
        // ServerData with the facade.
        admob->ecpmAdmob.clear();
        for (int i = 0; i < 3; ++i) {
            auto* tier = tf::CreateObject("tier", &root.GetTransform()).AddComponent<EcpmBasedAdmob>();
            tier->SData = data;
            admob->ecpmAdmob.emplace_back(tier);
        }
        facade = root.AddComponent<MonetizationManager>();
        facade->AdmobAds = admob;
        facade->ZevraAds = root.AddComponent<ZevraMonetization>();
        facade->APICheck = root.AddComponent<CheckForAPI>();
        facade->SData = data;
        // One frame before any timing lets the new components start, so their start-up cost stays
        // out of the loop.
        runtime->Frame();
    }
    ~World() {
        // The runtime goes first, so the components are torn down while the SDK and the
        // preferences they may use still exist.
        runtime.reset();
        tf::PrimaryAdSdk::SetCurrent(nullptr);
        tf::Prefs::Close();
    }
    std::unique_ptr<tf::Runtime> runtime;
    std::shared_ptr<ServerData> data;
    MonetizationManager* facade = nullptr;
};

void BM_InterstitialToLoadedAd(benchmark::State& state) {
    tf::PrimaryAdSdk::SetCurrent(std::make_shared<AlwaysLoaded>());
    World world;
    // Requested once, outside the loop, so the iterations time the show alone.
    world.facade->AdmobAds->RequestAds();
    for (auto _ : state) world.facade->ShowInterstitial();
}
BENCHMARK(BM_InterstitialToLoadedAd);

// The banner of the simulator: once loaded, a request re-shows the tier's view without a load.
void BM_BannerToLoadedView(benchmark::State& state) {
    auto sim = std::make_shared<tf::PrimaryAdSimulator>();
    tf::PrimaryAdSdk::SetCurrent(sim);
    World world;
    world.facade->ShowBanner(false);
    // 60 frames of 1/60 s give the simulator one simulated second to finish the load begun by the
    // first ShowBanner.
    for (int i = 0; i < 60; ++i) world.runtime->Frame();
    // The emptiness test must come before the index. After SkipWithError the timed loop below runs
    // no iterations, so a failed load reports an error instead of a time.
    if (sim->Banners().empty() || sim->Banners()[0].state != tf::PrimaryAdSimulator::AdState::Loaded)
        state.SkipWithError("the banner did not load");
    for (auto _ : state) world.facade->ShowBanner(false);
}
BENCHMARK(BM_BannerToLoadedView);

}  // namespace
