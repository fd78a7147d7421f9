/*
 * Keeps the window's position, size and fullscreen flag as a small JSON file in the data folder.
 * Loading accepts the file whole or not at all, so one bad field discards the rest and the caller
 * gets nothing. Saving goes through a temporary file beside the real one, and a failure is logged
 * and returned, not thrown.
 */
#include "app/WindowState.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace tidefang {

namespace {

constexpr const char* kFile = "window.json";
constexpr int kMaxCoordinate = 65535;  // beyond any desktop; guards the int conversions

// Gives nothing for a missing key, a non-integer such as 12.5 or a value outside min to
// kMaxCoordinate. The range is tested on the wide type, before the narrowing to int.
std::optional<int> Coordinate(const nlohmann::json& doc, const char* key, int min) {
    if (!doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
    const auto v = doc[key].get<long long>();
    if (v < min || v > kMaxCoordinate) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

std::optional<tf::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir) {
    const auto path = dataDir / kFile;
    std::error_code ec;
    // A missing file is normal before the first save, so this way out logs nothing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::string text, error;
    std::optional<nlohmann::json> parsed;
    // A failed read leaves `parsed` empty just as a failed parse does, and both put their reason
    // in `error`, so one warning serves for the two.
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
    // Positions may be negative, since a monitor can lie left of or above the main one; sizes may
    // not.
    const auto x = Coordinate(doc, "x", -kMaxCoordinate), y = Coordinate(doc, "y", -kMaxCoordinate);
    const auto w = Coordinate(doc, "width", 16), h = Coordinate(doc, "height", 16);
    // The flag may be absent and then counts as false. Its type is checked here because
    // doc.value() below would throw on, say, a string.
    const bool fullscreenOk = !doc.contains("fullscreen") || doc["fullscreen"].is_boolean();
    if (!x || !y || !w || !h || !fullscreenOk) {
        tf::Log::Warning("window: " + path.string() +
                         " needs integer x, y, width and height (16 to 65535) and a true/false fullscreen; the window opens centred");
        return std::nullopt;
    }
    return tf::WindowPlacement{*x, *y, *w, *h, doc.value("fullscreen", false)};
}

bool SaveWindowPlacement(const std::filesystem::path& dataDir, const tf::WindowPlacement& p) {
    const auto path = dataDir / kFile, temp = dataDir / (std::string(kFile) + ".tmp");
    const nlohmann::json doc = {{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Buffered output may fail only when it is pushed out, so the flush must come before the
        // test, which then covers opening, writing and flushing.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            tf::Log::Error("window: cannot write " + path.string());
            return false;
        }
    }
    std::error_code ec;
    // The stream's block has ended, so the file is closed before it takes the final name. Until
    // this succeeds, an earlier window.json stays untouched.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        tf::Log::Error("window: cannot write " + path.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace tidefang
