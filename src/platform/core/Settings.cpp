/*
 * Reads typed values from JSON files in the assets directory's settings folder, giving the
 * caller's fallback when the file, the key or the right type is missing. The getters go through
 * Read, which locks one process-wide state and takes the document from FileLocked, parsed on first
 * use and cached. Override edits that cached copy, not the file, so Reset and SetAssetsDir discard
 * it.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#ifndef TIDEFANG_INSTALLED_ASSETS
#define TIDEFANG_INSTALLED_ASSETS "share/tidefang/assets"
#endif
#ifndef TIDEFANG_ASSETS_DIR
#define TIDEFANG_ASSETS_DIR "assets"
#endif

namespace tf {

namespace {

using json = nlohmann::json;

struct SettingsState {
    std::mutex mutex;
    std::map<std::string, json, std::less<>> files;
    // Holds "file.key" ids whose wrong type was already logged, so a setting read every frame logs
    // once.
    std::set<std::string> reported;
    std::filesystem::path assetsDir;
};

SettingsState& State() {
    static SettingsState s;
    return s;
}

std::filesystem::path FindAssetsDir() {
    if (const char* env = std::getenv("TIDEFANG_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Where the link can't be read, the compiled-in directory below decides.
    if (!ec)
        if (auto found = Settings::FindAssetsFrom(exe); !found.empty()) return found;
    return TIDEFANG_ASSETS_DIR;
}

// Must be called with the mutex held.
json& FileLocked(SettingsState& s, std::string_view name) {
    auto it = s.files.find(name);
    if (it != s.files.end()) return it->second;
    json doc = json::object();
    const auto path = Settings::AssetsDir() / "settings" / (std::string(name) + ".json");
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string text, error;
        std::optional<json> parsed;
        if (ReadWholeFile(path, text, error)) parsed = ParseJsonText(text, error);
        if (parsed && !parsed->is_object()) error = "must be a JSON object";
        if (parsed && parsed->is_object())
            doc = std::move(*parsed);
        else
            Log::Error("settings: " + path.string() + ": " + error + "; using defaults");
    }
    // A missing or bad file is cached as an empty object too, so it is neither looked up nor
    // logged again until the cache is cleared.
    return s.files.emplace(std::string(name), std::move(doc)).first->second;
}

template <class T, class Check>
T Read(std::string_view file, std::string_view key, T fallback, Check isType, const char* typeName) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    json& doc = FileLocked(s, file);
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!isType(*it)) {
        const std::string id = std::string(file) + "." + std::string(key);
        if (s.reported.insert(id).second)
            Log::Error("settings: " + id + " must be " + typeName + "; using the default");
        return fallback;
    }
    return it->template get<T>();
}

}  // namespace

std::string Settings::GetString(std::string_view file, std::string_view key, std::string_view fallback) {
    return Read<std::string>(file, key, std::string(fallback), [](const json& j) { return j.is_string(); }, "a string");
}

long long Settings::GetInt(std::string_view file, std::string_view key, long long fallback) {
    return Read<long long>(file, key, fallback, [](const json& j) { return j.is_number_integer(); }, "an integer");
}

double Settings::GetFloat(std::string_view file, std::string_view key, double fallback) {
    // Integers pass is_number, so 3 is accepted here, while GetInt refuses 3.0.
    return Read<double>(file, key, fallback, [](const json& j) { return j.is_number(); }, "a number");
}

bool Settings::GetBool(std::string_view file, std::string_view key, bool fallback) {
    return Read<bool>(file, key, fallback, [](const json& j) { return j.is_boolean(); }, "true or false");
}

void Settings::Override(std::string_view file, std::string_view key, std::string_view text) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    // The text must be JSON, so a string needs its own quotes; malformed text makes parse throw.
    FileLocked(s, file)[std::string(key)] = json::parse(text);
}

void Settings::Reset() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.files.clear();
    s.reported.clear();
}

const std::filesystem::path& Settings::AssetsDir() {
    SettingsState& s = State();
    // Takes no lock: FileLocked calls this with the mutex held, and locking a std::mutex twice on
    // one thread is undefined.
    if (s.assetsDir.empty()) s.assetsDir = FindAssetsDir();
    return s.assetsDir;
}

std::filesystem::path Settings::FindAssetsFrom(const std::filesystem::path& executable) {
    std::error_code ec;
    // Walks upwards, trying both layouts at each level: for /opt/games/tidefang it tries
    // /opt/games, then /opt, then the root.
    for (auto dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "scenes" / "list.json", ec)) return dir / "assets";
        // An installed game: PREFIX/games/tidefang, found from PREFIX, beside PREFIX/share/tidefang/assets.
        const auto installed = dir / TIDEFANG_INSTALLED_ASSETS;
        if (std::filesystem::exists(installed / "scenes" / "list.json", ec)) return installed;
        // The root is its own parent, so an absolute path would loop forever without this; a
        // relative one ends when dir becomes empty.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

void Settings::SetAssetsDir(std::filesystem::path dir) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    s.assetsDir = std::move(dir);
    // Cached documents came from the old directory; dropping them makes the next read load from
    // the new one.
    s.files.clear();
}

}  // namespace tf
