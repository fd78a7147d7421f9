#pragma once
// The primary ad network's SDK, as the game uses it: initialisation with a completion, a
// main-thread executor, ad requests with text extras, banner views of a size at a position, and
// interstitial and rewarded ads with their events.
//
// Threading: the SDK may raise events and the initialisation completion on a thread of its own.
// Handlers must not touch game state there; they post an action with PostToMainThread, which runs
// on the main thread during a following frame. Everything else is called on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/scene/Registry.h"

namespace tf {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
TF_ENUM(AdPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center")

/// A view size in density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    /// The anchored adaptive banner for the current orientation at `width`; its height is the
    /// SDK's choice for the screen (a phone in portrait gets 50).
    static AdSize AnchoredAdaptive(int width) { return {width, width >= 728 ? 90 : 50, true}; }
    static AdSize Fixed(int width, int height) { return {width, height, false}; }
};

/// What every load carries: text extras such as "npa".
class AdRequest {
public:
    class Builder {
    public:
        Builder& AddExtra(std::string key, std::string value) {
            m_Extras[std::move(key)] = std::move(value);
            return *this;
        }
        AdRequest Build() const { return AdRequest(m_Extras); }

    private:
        std::map<std::string, std::string> m_Extras;
    };
    const std::map<std::string, std::string>& Extras() const { return m_Extras; }

private:
    explicit AdRequest(std::map<std::string, std::string> extras) : m_Extras(std::move(extras)) {}
    std::map<std::string, std::string> m_Extras;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& AdUnitId() const = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows a loaded ad full screen; ignored (with a log line) when it is not loaded.
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    /// The shown ad was closed. May be raised on an SDK thread.
    AdEvent<> OnAdClosed;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual const std::string& AdUnitId() const = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    /// The player watched long enough to earn the reward. May be raised on an SDK thread.
    AdEvent<> OnUserEarnedReward;
    /// The shown ad was closed (after the reward or without it). May be raised on an SDK thread.
    AdEvent<> OnAdClosed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual const std::string& AdUnitId() const = 0;
    /// Loads an ad into the view; a view that was not hidden appears once it has loaded.
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Removes the view; it does nothing afterwards.
    virtual void Destroy() = 0;

    /// The load failed (the message says why). May be raised on an SDK thread.
    AdEvent<const std::string&> OnAdFailedToLoad;
};

class PrimaryAdSdk {
public:
    virtual ~PrimaryAdSdk() = default;

    /// Starts the SDK; `onComplete` is called once it is ready, possibly on an SDK thread.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// Queues `action` for the main thread; it runs during a following frame. Any thread.
    virtual void PostToMainThread(std::function<void()> action) = 0;

    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(std::string adUnitId) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size, AdPosition position) = 0;

    /// Once a frame on the main thread (the runtime's ads subsystem calls it): runs the posted
    /// actions and lets the backend advance by `unscaledSeconds`.
    virtual void Update(float unscaledSeconds) = 0;

    /// The process-wide SDK: a simulator with default behaviour until one is set. Never null.
    static std::shared_ptr<PrimaryAdSdk> Current();
    /// Replaces it; null restores a default simulator.
    static void SetCurrent(std::shared_ptr<PrimaryAdSdk> sdk);
};

}  // namespace tf
