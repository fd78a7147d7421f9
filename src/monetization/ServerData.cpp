/*
 * Parses configuration text into a fresh record and copies one record into another. FromJson
 * passes every known member through one helper and hands back either a complete record or nothing.
 * The shared record is changed separately, through Apply, so refused text cannot leave it half
 * updated.
 */
#include "monetization/ServerData.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace {

// An absent member counts as success and leaves the default in place. No conversion is attempted:
// 0 or null for UpdatePending returns false.
template <class V>
bool Take(const nlohmann::json& doc, const char* name, V& field) {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    if constexpr (std::is_same_v<V, bool>) {
        if (!it->is_boolean()) return false;
    } else {
        if (!it->is_string()) return false;
    }
    field = it->template get<V>();
    return true;
}

}  // namespace

std::optional<ServerData> ServerData::FromJson(std::string_view text) {
    std::string error;
    const std::optional<nlohmann::json> parsed = tf::ParseJsonText(text, error);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    ServerData record;
    // A member of the wrong type refuses the whole document: half a configuration is worse
    // than the one in force.
    if (!Take(doc, "UpdatePending", record.UpdatePending) || !Take(doc, "BannerData", record.BannerData) ||
        !Take(doc, "InterstitialData", record.InterstitialData) || !Take(doc, "RewardedData", record.RewardedData) ||
        !Take(doc, "MrecData", record.MrecData))
        return std::nullopt;
    return record;
}

// Writes into the existing object, so everyone holding the shared pointer sees the new values.
void ServerData::Apply(const ServerData& from) {
    UpdatePending = from.UpdatePending;
    BannerData = from.BannerData;
    InterstitialData = from.InterstitialData;
    RewardedData = from.RewardedData;
    MrecData = from.MrecData;
}
