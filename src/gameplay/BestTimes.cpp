#include "gameplay/BestTimes.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/prefs/Prefs.h"

namespace BestTimes {

namespace {

using Table = std::array<std::array<std::optional<float>, GameData::LevelCount>, ModeCount>;

bool InRange(int mode, int level) { return mode >= 0 && mode < ModeCount && level >= 0 && level < GameData::LevelCount; }

bool UsableSeconds(const tf::Json& v) { return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0; }

Table ReadStored() {
    Table table;
    if (!tf::Prefs::IsOpen() || !tf::Prefs::HasKey(Key)) return table;
    const std::string text = tf::Prefs::GetString(Key);
    std::string error;
    const auto doc = tf::ParseJsonText(text, error);
    const std::string where = std::string("best times: stored ") + Key;
    if (!doc || !doc->is_object() || !doc->contains("modes") || !(*doc)["modes"].is_array()) {
        tf::Log::Warning(where + (doc ? " has no \"modes\" array" : " is " + error) + "; starting with none");
        return table;
    }
    const tf::Json& modes = (*doc)["modes"];
    for (std::size_t m = 0; m < modes.size() && m < ModeCount; ++m) {
        if (!modes[m].is_array()) {
            tf::Log::Warning(where + ": mode " + std::to_string(m) + " is not an array; dropped");
            continue;
        }
        for (std::size_t l = 0; l < modes[m].size() && l < GameData::LevelCount; ++l) {
            const tf::Json& v = modes[m][l];
            if (v.is_null()) continue;
            if (!UsableSeconds(v)) {
                tf::Log::Warning(where + ": mode " + std::to_string(m) + " level " + std::to_string(l) + " is " + v.dump() +
                                 ", not a positive number of seconds; dropped");
                continue;
            }
            table[m][l] = v.get<float>();
        }
    }
    return table;
}

void Store(const Table& table) {
    tf::Json modes = tf::Json::array();
    for (const auto& levels : table) {
        tf::Json row = tf::Json::array();
        for (const auto& s : levels) row.push_back(s ? tf::Json(std::round(*s * 100.0) / 100.0) : tf::Json(nullptr));
        modes.push_back(row);
    }
    tf::Prefs::SetString(Key, tf::Json{{"modes", modes}}.dump());
    tf::Prefs::Save();
}

struct Goals : tf::RunState {
    bool read = false;
    std::array<std::array<std::optional<StarTimes>, GameData::LevelCount>, ModeCount> table;
};

void ReadGoals(Goals& goals) {
    goals.read = true;
    const std::string shown = "assets/data/LevelTimes.json";
    std::string text, error;
    if (!tf::ReadWholeFile(tf::Settings::AssetsDir() / "data" / "LevelTimes.json", text, error)) {
        tf::Log::Error("level data: " + shown + ": " + error + "; no stars");
        return;
    }
    const auto doc = tf::ParseJsonText(text, error);
    if (!doc || !doc->is_object() || !doc->contains("modes") || !(*doc)["modes"].is_array()) {
        tf::Log::Error("level data: " + shown + (doc ? ": needs a \"modes\" array" : ": " + error) + "; no stars");
        return;
    }
    const tf::Json& modes = (*doc)["modes"];
    for (std::size_t m = 0; m < modes.size() && m < ModeCount; ++m) {
        for (std::size_t l = 0; modes[m].is_array() && l < modes[m].size() && l < GameData::LevelCount; ++l) {
            const tf::Json& e = modes[m][l];
            if (e.is_null()) continue;
            const std::string entry = shown + ": modes[" + std::to_string(m) + "][" + std::to_string(l) + "]";
            if (!e.is_object() || !e.contains("twoStars") || !e.contains("threeStars") || !UsableSeconds(e["twoStars"]) ||
                !UsableSeconds(e["threeStars"])) {
                tf::Log::Error("level data: " + entry + " needs \"twoStars\" and \"threeStars\" in seconds above 0");
                continue;
            }
            StarTimes t{e["twoStars"].get<float>(), e["threeStars"].get<float>()};
            if (t.threeStars > t.twoStars) {
                tf::Log::Error("level data: " + entry + ": \"threeStars\" must not be above \"twoStars\"");
                continue;
            }
            goals.table[m][l] = t;
        }
    }
}

}  // namespace

std::optional<float> Best(int mode, int level) {
    if (!InRange(mode, level)) return std::nullopt;
    return ReadStored()[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
}

bool Record(int mode, int level, float seconds) {
    if (!InRange(mode, level) || !std::isfinite(seconds) || seconds <= 0 || !tf::Prefs::IsOpen()) return false;
    Table table = ReadStored();
    auto& slot = table[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
    // Compared at the stored precision, so an equal time is not a new best.
    const float rounded = static_cast<float>(std::round(seconds * 100.0) / 100.0);
    if (slot && *slot <= rounded) return false;
    slot = rounded;
    Store(table);
    return true;
}

std::optional<StarTimes> Thresholds(int mode, int level) {
    if (!InRange(mode, level)) return std::nullopt;
    Goals& goals = tf::PerRun<Goals>();
    if (!goals.read) ReadGoals(goals);
    return goals.table[static_cast<std::size_t>(mode)][static_cast<std::size_t>(level)];
}

int Stars(int mode, int level, float seconds) {
    const auto t = Thresholds(mode, level);
    if (!t) return 0;
    return seconds <= t->threeStars ? 3 : seconds <= t->twoStars ? 2 : 1;
}

std::string Format(float seconds) {
    const long tenths = std::lround(std::max(0.0f, seconds) * 10.0f);
    char out[32];
    std::snprintf(out, sizeof out, "%ld:%02ld.%ld", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return out;
}

std::string NextStar(int mode, int level, const std::optional<float>& best) {
    const auto t = Thresholds(mode, level);
    if (!t) return "";
    if (!best) return "1 star for a clear";
    const int earned = Stars(mode, level, *best);
    if (earned >= 3) return "";
    const float limit = earned == 2 ? t->threeStars : t->twoStars;
    // A limit of whole seconds reads as one ("0:25"); only an odd one keeps its tenths.
    std::string text = Format(limit);
    if (std::lround(limit * 10.0f) % 10 == 0) text.resize(text.size() - 2);
    return std::to_string(earned + 1) + " stars under " + text;
}

}  // namespace BestTimes
