#pragma once
// The desktop simulator of the primary ad network. Loads take time and fill or fail as the
// configuration says; the initialisation completion and every ad event are raised on a worker
// thread of the simulator, as the real SDK may do, so that the main-thread executor is exercised.
//
// Time is the simulator's own: Update advances it by the frame's unscaled duration, then waits
// until the worker has handled everything due, so a run with a fixed frame duration repeats
// exactly. Actions posted to the main thread run at the start of the next Update.
//
// What is shown is kept as state (the overlays are drawn by the UI): banner views with their size,
// position and visibility, and at most one full-screen ad with its countdown. CloseShownAd,
// SkipShownAd and FinishShownAd act on it like the player would; the events follow on the worker.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ads/AdSimConfig.h"
#include "platform/ads/PrimaryAds.h"

namespace tf {

class PrimaryAdSimulator final : public PrimaryAdSdk, public std::enable_shared_from_this<PrimaryAdSimulator> {
public:
    explicit PrimaryAdSimulator(AdNetworkConfig config = {});
    ~PrimaryAdSimulator() override;

    void Initialize(std::function<void()> onComplete) override;
    void PostToMainThread(std::function<void()> action) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(std::string adUnitId) override;
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size, AdPosition position) override;
    void Update(float unscaledSeconds) override;

    enum class AdKind { Interstitial, Rewarded, Banner };
    enum class AdState { New, Loading, Loaded, Failed, Shown, Used, Destroyed };

    /// One load, as the network received it.
    struct LoadRecord {
        AdKind kind;
        std::string adUnitId;
        std::map<std::string, std::string> extras;
    };
    struct BannerState {
        std::string adUnitId;
        AdSize size;
        AdPosition position;
        AdState state;
        bool visible;  ///< not hidden; on screen when also loaded
    };
    struct ShownAd {
        AdKind kind;
        std::string adUnitId;
        float countdown;     ///< seconds left until a rewarded ad has earned its reward
        bool rewardEarned;
    };

    /// Closes the shown full-screen ad (a rewarded one keeps a reward it earned). False when none.
    bool CloseShownAd();
    /// Leaves the shown ad before its end: no reward.
    bool SkipShownAd();
    /// Watches the shown ad to its end, then closes it (a rewarded one earns its reward first).
    bool FinishShownAd();

    std::optional<ShownAd> Shown() const;
    /// Views made and not destroyed, oldest first.
    std::vector<BannerState> Banners() const;
    /// Every load since the simulator was made, oldest first.
    std::vector<LoadRecord> Loads() const;
    bool Initialized() const;
    /// Posted actions not yet run.
    size_t PendingMainThreadActions() const;
    /// The simulator's time in seconds.
    double Now() const;
    /// For the state dump: initialisation, the full-screen ads and their states, views, the shown ad.
    Json State() const;

    struct Entry;  // one ad object

private:
    struct Worker;  // the thread, its task queue and the simulator's clock
    /// Runs `fn` on the worker once `delay` seconds have passed. From the main thread the task is
    /// due at a later Update even for 0; `now` makes it due in this one (worker, or Update itself).
    void Schedule(double delay, std::function<void()> fn, bool now = false);

    void Load(const std::shared_ptr<Entry>& entry, const AdRequest& request);
    void ShowFullScreen(const std::shared_ptr<Entry>& entry);
    void EndShown(int how, std::uint64_t serial);  // worker thread
    bool QueueEnd(int how);
    std::shared_ptr<Entry> Track(std::shared_ptr<Entry> entry);

    AdNetworkConfig m_Config;

    mutable std::mutex m_StateMutex;  // guards the members up to m_PostMutex
    std::vector<std::weak_ptr<Entry>> m_Entries;
    std::vector<LoadRecord> m_Loads;
    std::map<std::string, size_t> m_LoadCounts;
    std::weak_ptr<Entry> m_Shown;
    std::uint64_t m_ShownSerial = 0;
    float m_ShownCountdown = 0;
    bool m_ShownRewardEarned = false;
    bool m_Initialized = false;

    mutable std::mutex m_PostMutex;
    std::vector<std::function<void()>> m_Posted;

    std::shared_ptr<Worker> m_Worker;
};

}  // namespace tf
