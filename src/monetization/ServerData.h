#pragma once
// The remote ad configuration: which network serves each placement, and whether the primary
// network may request interstitial and rewarded ads at all.
//
// One record per run is shared by reference (the data asset "data:ServerData", authored in
// assets/data/ServerData.json): the fetcher fills it, the façade and every primary-network tier
// read it. A downloaded document becomes a new record that starts from the class defaults.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Registry.h"

class ServerData {
public:
    bool UpdatePending = true;
    std::string BannerData = "Admob";
    std::string InterstitialData = "Admob";
    std::string RewardedData = "Admob";
    std::string MrecData = "Admob";

    /// A configuration document as a record: the class defaults, then every known member the
    /// document has (others are ignored). Nothing when the text is not JSON, is not an object
    /// (an empty text, null) or a known member has the wrong JSON type.
    static std::optional<ServerData> FromJson(std::string_view text);
    /// Copies the five fields of `from` (UpdatePending, then Banner, Interstitial, Rewarded, Mrec).
    void Apply(const ServerData& from);

    /// The run's shared record of assets/data/<name>.json, read on first use in each run.
    /// Throws tf::SceneError naming the file and the path inside it for a bad file.
    static std::shared_ptr<ServerData> Asset(const std::string& name = "ServerData");

    static void Reflect(tf::RecordBuilder<ServerData>& b);
};

/// In scene files the shared record is written "data:<name>".
template <>
struct tf::Codec<std::shared_ptr<ServerData>> {
    static std::string Kind() { return "data"; }
    static void Read(const Json& j, std::shared_ptr<ServerData>& data, const ReadContext&);
    static void Write(const std::shared_ptr<ServerData>& data, Json& out);
};
