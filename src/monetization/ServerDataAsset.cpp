// The shared record as a data asset, and its codec for scene files.

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "monetization/ServerData.h"
#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Runtime.h"
#include "platform/core/Settings.h"
#include "platform/scene/SceneFile.h"

void ServerData::Reflect(tf::RecordBuilder<ServerData>& b) {
    b.Field("UpdatePending", &ServerData::UpdatePending);
    b.Field("BannerData", &ServerData::BannerData);
    b.Field("InterstitialData", &ServerData::InterstitialData);
    b.Field("RewardedData", &ServerData::RewardedData);
    b.Field("MrecData", &ServerData::MrecData);
}

namespace {

// Run state: changes to a record last for its run only.
struct AssetCache : tf::RunState {
    std::mutex mutex;  // background scene loads read data assets on their worker
    // Keyed by the bare asset name. A slot can hold null after a failed read.
    std::map<std::string, std::shared_ptr<ServerData>> records;
};

// Accepts letters, digits, '_' and '-' only. Dots and slashes are refused, so a name such as
// "../x" cannot point outside assets/data.
bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Every failure leaves as a SceneError carrying the readable path in `shown`: an unreadable file,
// text that does not parse, or a field the codec rejects.
std::shared_ptr<ServerData> Read(const std::string& name) {
    const std::filesystem::path file = tf::Settings::AssetsDir() / "data" / (name + ".json");
    const std::string shown = "assets/data/" + name + ".json";
    std::string text, error;
    if (!tf::ReadWholeFile(file, text, error)) throw tf::SceneError(shown, "", error);
    const std::optional<tf::Json> parsed = tf::ParseJsonText(text, error);
    if (!parsed) throw tf::SceneError(shown, "", error);
    const tf::Json& doc = *parsed;
    // The codec requires a context, but a record of one bool and four strings refers to no scene
    // object, so every lookup may answer null.
    struct NoRefs : tf::ReadContext {
        tf::SceneObject* FindObject(std::string_view) const override { return nullptr; }
    } none;
    auto record = std::make_shared<ServerData>();
    try {
        tf::Codec<ServerData>::Read(doc, *record, none);
    } catch (const tf::FieldError& e) {
        // The error's path may start with a dot; ".BannerData" is reported as "BannerData".
        throw tf::SceneError(shown, e.path.starts_with(".") ? e.path.substr(1) : e.path, e.message);
    }
    return record;
}

}  // namespace

std::shared_ptr<ServerData> ServerData::Asset(const std::string& name) {
    if (!ValidName(name)) throw tf::SceneError("assets/data", "", "\"" + name + "\" is not a data asset name");
    AssetCache& cache = tf::PerRun<AssetCache>();
    // Held during the file read too, so two threads asking for the same name at once get one
    // record.
    std::lock_guard lock(cache.mutex);
    // The slot is created before Read runs. If Read throws, it stays null and the next call tries
    // the file again.
    auto& slot = cache.records[name];
    if (!slot) slot = Read(name);
    return slot;
}

void tf::Codec<std::shared_ptr<ServerData>>::Read(const Json& j, std::shared_ptr<ServerData>& data,
                                                  const ReadContext&) {
    const auto name = tf::ReadAssetName(j, "data", "a data");
    if (!name) {
        data.reset();
        return;
    }
    try {
        data = ServerData::Asset(*name);
    } catch (const SceneError& e) {
        // Rethrown as a FieldError, the type Read above also catches from a codec.
        throw FieldError{"", std::string("data asset: ") + e.what()};
    }
}

// Finds the name by pointer identity, not by content: an equal copy of an asset's record is still
// written as "data:?", and an empty pointer as null.
void tf::Codec<std::shared_ptr<ServerData>>::Write(const std::shared_ptr<ServerData>& data, Json& out) {
    out = nullptr;
    if (!data) return;
    AssetCache& cache = tf::PerRun<AssetCache>();
    std::lock_guard lock(cache.mutex);
    out = "data:?";  // a record made in code, not an asset
    for (const auto& [name, record] : cache.records)
        if (record == data) out = "data:" + name;
}
