#pragma once
// How the desktop ad simulators behave (the --ads FILE option):
//
// {"primary":   {"initLatency": 0.3, "default": {...}, "units": {"<ad unit>": {...}}},
//  "secondary": {"initLatency": 0.5, "default": {...}, "placements": {"<placement>": {...}}}}
//
// A behaviour: {"fill": true, "latency": 0.5, "sequence": ["nofill", "fill"], "duration": 5,
//               "show": {"after": 3, "then": "close" | "skip" | "finish"},
//               "format": "interstitial" | "rewarded"}
// "fill" decides each load, unless "sequence" gives the outcomes of the first loads; "latency"
// is the seconds (real time) from a load to its result; "duration" is the countdown of a shown
// full-screen ad; "show" has a script close, skip or finish the shown ad after some seconds.
// "format" (secondary placements only; the primary network's calls name their format) says what
// a shown placement is, as the network's dashboard would; without it a placement whose id
// contains "rewarded" (any case) is a rewarded ad and any other an interstitial.
// Entries of "units" and "placements" start from the network's "default". Times are seconds >= 0.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class AdScriptAction { Close, Skip, Finish };
enum class AdFormat { Interstitial, Rewarded };

struct AdBehaviour {
    bool fill = true;
    float latency = 0.5f;
    /// Outcomes of the first loads (true = fill); later loads follow `fill`.
    std::vector<bool> sequence;
    float duration = 5.0f;
    std::optional<AdScriptAction> then;
    float after = 0.0f;
    std::optional<AdFormat> format;
};

struct AdNetworkConfig {
    float initLatency = 0.3f;
    AdBehaviour defaults;
    /// By ad unit (primary) or placement (secondary).
    std::map<std::string, AdBehaviour> entries;

    const AdBehaviour& For(const std::string& id) const {
        auto it = entries.find(id);
        return it == entries.end() ? defaults : it->second;
    }
};

struct AdSimConfig {
    AdNetworkConfig primary, secondary;
};

/// Parses a configuration; throws SceneError naming `fileName` and the path inside it.
AdSimConfig ParseAdSimConfig(std::string_view text, const std::string& fileName);
/// Reads and parses a file; throws SceneError (also when it cannot be read).
AdSimConfig LoadAdSimConfig(const std::filesystem::path& file);
/// Makes fresh simulators with this behaviour the current SDKs of both networks.
void InstallAdSimulators(const AdSimConfig& config);

}  // namespace tf
