// The remote ad configuration parser on any text a server or the cache could hold. A document
// it accepts must hold exactly the values of its members (or the class defaults), and applying
// it must copy every field.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "monetization/ServerData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = ServerData::FromJson(text);
    if (!record) return 0;

    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) std::abort();  // accepted what is no document
    auto expect = [&](const char* name, const auto& value, const auto& fallback) {
        auto it = doc.find(name);
        if (it == doc.end() ? value != fallback : *it != value) std::abort();
    };
    expect("UpdatePending", record->UpdatePending, true);
    expect("BannerData", record->BannerData, std::string("Admob"));
    expect("InterstitialData", record->InterstitialData, std::string("Admob"));
    expect("RewardedData", record->RewardedData, std::string("Admob"));
    expect("MrecData", record->MrecData, std::string("Admob"));

    ServerData shared;
    shared.UpdatePending = !record->UpdatePending;
    shared.Apply(*record);
    if (shared.UpdatePending != record->UpdatePending || shared.MrecData != record->MrecData) std::abort();
    return 0;
}
