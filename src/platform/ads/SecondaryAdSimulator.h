#pragma once
// The desktop simulator of the secondary ad network. After initialisation it loads every
// placement it has been configured with or asked about, each taking the configured time and
// filling or not; a placement that failed loads again at its next is-ready query, a shown one
// after it closed. Everything, listener callbacks included, happens on the main thread during
// Update, never inside the call that caused it.
//
// What is shown is kept as state: the banner (placement, position, visibility) and at most one
// full-screen placement with its countdown. A placement closed after its countdown ran out, or
// finished, reports Finished; one closed or skipped before reports Skipped.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/ads/AdSimConfig.h"
#include "platform/ads/SecondaryAds.h"

namespace tf {

class SecondaryAdSimulator final : public SecondaryAdSdk {
public:
    explicit SecondaryAdSimulator(AdNetworkConfig config = {});

    void AddListener(SecondaryAdListener* listener) override;
    void RemoveListener(SecondaryAdListener* listener) override;
    void SetMetaData(const SecondaryMetaData& metaData) override;
    void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) override;
    bool IsInitialized() const override { return m_Initialized; }
    bool IsReady(const std::string& placementId) override;
    void Show(const std::string& placementId) override;
    void SetBannerPosition(SecondaryBannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner() override;
    void Update(float unscaledSeconds) override;

    enum class PlacementState { Idle, Loading, Ready, NoFill, Shown };
    struct ShownAd {
        std::string placementId;
        float countdown;  ///< seconds until the ad has been watched to its end
        AdFormat format;
    };
    struct BannerState {
        std::string placementId;
        SecondaryBannerPosition position;
        PlacementState state;
        bool visible;
    };

    bool CloseShownAd();
    bool SkipShownAd();
    /// Watches the shown ad to its end and closes it.
    bool FinishShownAd();

    std::optional<ShownAd> Shown() const;
    /// What a placement is when shown: its configured "format", else by its id (see AdSimConfig.h).
    AdFormat FormatOf(const std::string& placementId) const;
    std::optional<BannerState> Banner() const;
    /// Metadata by category and key, as given.
    const std::map<std::string, std::map<std::string, std::string>>& MetaData() const { return m_MetaData; }
    /// The metadata of `category` at the moment Initialize was called.
    std::map<std::string, std::string> MetaDataAtInit(const std::string& category) const;
    std::vector<std::string> Shows() const { return m_Shows; }
    double Now() const { return m_Clock; }
    Json State() const;

private:
    struct Placement {
        PlacementState state = PlacementState::Idle;
        std::uint64_t serial = 0;
    };
    void Schedule(double delay, std::function<void()> fn);
    void StartLoad(const std::string& placementId);
    void End(bool finished, std::uint64_t serial);
    template <class F>
    void Notify(F&& call);

    AdNetworkConfig m_Config;
    std::vector<SecondaryAdListener*> m_Listeners;
    std::map<std::string, std::map<std::string, std::string>> m_MetaData, m_MetaDataAtInit;
    std::string m_GameId;
    bool m_TestMode = false, m_PerPlacementLoad = false, m_Initializing = false, m_Initialized = false;
    std::map<std::string, Placement> m_Placements;
    std::map<std::string, size_t> m_LoadCounts;
    std::vector<std::string> m_Shows;

    std::optional<std::string> m_BannerPlacement;
    SecondaryBannerPosition m_BannerPosition = SecondaryBannerPosition::BottomCenter;
    bool m_BannerVisible = false;

    std::optional<std::string> m_Shown;
    std::uint64_t m_ShownSerial = 0;
    float m_ShownCountdown = 0;

    struct Task {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Task> m_Tasks;
    double m_Clock = 0;
    std::uint64_t m_Seq = 0;
};

}  // namespace tf
