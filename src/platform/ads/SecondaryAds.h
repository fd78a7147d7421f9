#pragma once
// The secondary ad network's SDK, as the game uses it: consent metadata, initialisation with a
// game identifier and test mode, named placements that the SDK loads by itself (is-ready, show),
// one banner (position, show, hide) and listener callbacks. Everything, callbacks included, runs
// on the main thread.

#include <map>
#include <memory>
#include <string>

#include "platform/scene/Registry.h"

namespace tf {

/// Values 0 to 6, in this order.
enum class SecondaryBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
TF_ENUM(SecondaryBannerPosition, "TopLeft", "TopCenter", "TopRight", "BottomLeft", "BottomCenter", "BottomRight",
        "Center")

enum class ShowResult { Failed, Skipped, Finished };

class SecondaryAdListener {
public:
    virtual ~SecondaryAdListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

/// Text key/value pairs of one category ("gdpr": "consent" = "true").
class SecondaryMetaData {
public:
    explicit SecondaryMetaData(std::string category) : m_Category(std::move(category)) {}
    void Set(std::string key, std::string value) { m_Values[std::move(key)] = std::move(value); }
    const std::string& Category() const { return m_Category; }
    const std::map<std::string, std::string>& Values() const { return m_Values; }

private:
    std::string m_Category;
    std::map<std::string, std::string> m_Values;
};

class SecondaryAdSdk {
public:
    virtual ~SecondaryAdSdk() = default;

    /// The listener must stay alive until it is removed.
    virtual void AddListener(SecondaryAdListener* listener) = 0;
    virtual void RemoveListener(SecondaryAdListener* listener) = 0;
    /// Metadata given before Initialize applies from the start.
    virtual void SetMetaData(const SecondaryMetaData& metaData) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    /// Shows a ready placement; the listener hears how it ended.
    virtual void Show(const std::string& placementId) = 0;

    virtual void SetBannerPosition(SecondaryBannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    /// Hides the banner without destroying it; ShowBanner shows it again.
    virtual void HideBanner() = 0;

    /// Once a frame on the main thread (the runtime's ads subsystem calls it): the backend
    /// advances by `unscaledSeconds` and delivers its callbacks.
    virtual void Update(float unscaledSeconds) = 0;

    /// The process-wide SDK: a simulator with default behaviour until one is set. Never null.
    static std::shared_ptr<SecondaryAdSdk> Current();
    static void SetCurrent(std::shared_ptr<SecondaryAdSdk> sdk);
};

}  // namespace tf
