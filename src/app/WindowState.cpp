/*
 * Keeps a window's position, size and fullscreen switch as a small JSON file in the data folder.
 * Loading is all or nothing: one missing, mistyped or out-of-range number drops the whole
 * placement with a warning, so a caller gets a complete one or none. Both directions report their
 * failures to the log themselves.
 */
#include "app/WindowState.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace tidefang {

namespace {

constexpr const char* kFile = "window.json";
constexpr int kMaxCoordinate = 65535;  // beyond any desktop; guards the int conversions
// The largest window the windowing layer makes: a saved size beyond it would fail every start.
constexpr int kMaxWindowSize = 16384;

// Refuses fractions, strings and even 800.0, since only JSON integers pass. The range is tested on
// the wide value, before the cast to int could cut it.
std::optional<int> Coordinate(const nlohmann::json& doc, const char* key, int min, int max) {
    if (!doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
    const auto v = doc[key].get<long long>();
    if (v < min || v > max) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

std::optional<tf::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir) {
    const auto path = dataDir / kFile;
    std::error_code ec;
    // No file is the ordinary state before the first save, so it gives no warning.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::string text, error;
    std::optional<nlohmann::json> parsed;
    // Reading and parsing share `error`; whichever fails leaves `parsed` empty and its reason for
    // the warning below.
    if (tf::ReadWholeFile(path, text, error)) parsed = tf::ParseJsonText(text, error);
    if (!parsed) {
        tf::Log::Warning("window: " + path.string() + ": " + error + "; the window opens centred");
        return std::nullopt;
    }
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        tf::Log::Warning("window: " + path.string() + " is not an object; the window opens centred");
        return std::nullopt;
    }
    // Negative positions are valid, as on a monitor to the left of the main one: x = -1920 passes,
    // while a width of 15 does not.
    const auto x = Coordinate(doc, "x", -kMaxCoordinate, kMaxCoordinate), y = Coordinate(doc, "y", -kMaxCoordinate, kMaxCoordinate);
    const auto w = Coordinate(doc, "width", 16, kMaxWindowSize), h = Coordinate(doc, "height", 16, kMaxWindowSize);
    // The switch may be absent and then means false. Another type is refused here because
    // doc.value below would throw on it.
    const bool fullscreenOk = !doc.contains("fullscreen") || doc["fullscreen"].is_boolean();
    if (!x || !y || !w || !h || !fullscreenOk) {
        tf::Log::Warning("window: " + path.string() +
                         " needs integer x and y, width and height from 16 to " + std::to_string(kMaxWindowSize) +
                         " and a true/false fullscreen; the window opens centred");
        return std::nullopt;
    }
    return tf::WindowPlacement{*x, *y, *w, *h, doc.value("fullscreen", false)};
}

bool SaveWindowPlacement(const std::filesystem::path& dataDir, const tf::WindowPlacement& p) {
    const auto path = dataDir / kFile;
    const nlohmann::json doc = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    if (std::string error; !tf::WriteWholeFile(path, doc.dump(2) + '\n', error)) {
        tf::Log::Error("window: " + error);
        return false;
    }
    return true;
}

}  // namespace tidefang
