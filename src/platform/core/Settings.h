#pragma once
// Settings: small JSON files under assets/settings/, read once per run, with command-line overrides.
//
// `Settings::GetString("monetization", "privacyPolicyLink", fallback)` reads the member
// "privacyPolicyLink" of assets/settings/monetization.json. A missing file or member gives the
// fallback; a member of the wrong JSON type is reported once and gives the fallback too.

#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

class Settings {
public:
    static std::string GetString(std::string_view file, std::string_view key, std::string_view fallback);
    static long long GetInt(std::string_view file, std::string_view key, long long fallback);
    static double GetFloat(std::string_view file, std::string_view key, double fallback);
    static bool GetBool(std::string_view file, std::string_view key, bool fallback);

    /// Replaces one value for the rest of the run (command-line flags, tests). `json` is JSON text.
    static void Override(std::string_view file, std::string_view key, std::string_view json);
    /// Forgets every file read and every override (tests).
    static void Reset();

    /// The assets folder: TIDEFANG_ASSETS in the environment, else FindAssetsFrom(the executable),
    /// else the source tree's assets folder.
    static const std::filesystem::path& AssetsDir();
    /// Walks up from the executable's folder: `assets` beside or above it (a build tree), or an
    /// installed game's `share/tidefang/assets` in its prefix. Empty when neither holds a scene list.
    static std::filesystem::path FindAssetsFrom(const std::filesystem::path& executable);
    static void SetAssetsDir(std::filesystem::path dir);
};

}  // namespace tf
