#include "monetization/FetchJsonData.h"

#include <algorithm>
#include <cmath>

#include "monetization/MonetizationConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpGet.h"
#include "platform/prefs/Prefs.h"

void FetchJsonData::Reflect(tf::TypeBuilder<FetchJsonData>& t) {
    t.Field("jsonURL", &FetchJsonData::jsonURL);
    t.Field("m_ServerData", &FetchJsonData::m_ServerData);
    t.Method("LoadData", &FetchJsonData::LoadData);
}

namespace {

// A limit in seconds from the settings, as the transfer's milliseconds. Zero or less would mean
// no limit at all, and a huge value cannot be converted.
long LimitMs(const char* key, double fallback) {
    constexpr double MaxSeconds = 3600;
    const double seconds = tf::Settings::GetFloat("ads", key, fallback);
    if (std::isfinite(seconds) && seconds > 0 && seconds <= MaxSeconds) return std::max(1L, std::lround(seconds * 1000));
    tf::Log::Error("settings: ads." + std::string(key) + " must be more than 0 and at most 3600 seconds; using " +
                   std::to_string(static_cast<int>(fallback)));
    return std::lround(fallback * 1000);
}

}  // namespace

void FetchJsonData::OnStart() { StartRoutine(FetchSequence()); }

tf::Routine FetchJsonData::FetchSequence() {
    co_await tf::WaitSeconds{1.0f};
    LoadData();
    if (tf::Application::InternetReachability() == tf::NetworkReachability::NotReachable || jsonURL.empty()) co_return;
    const std::string url = jsonURL;
    co_await tf::EndOfFrame{};

    tf::HttpOptions options;
    options.connectTimeoutMs = LimitMs("connectTimeoutSeconds", 5);
    options.timeoutMs = LimitMs("timeoutSeconds", 10);
    // Held by this routine only: stopping or destroying the component aborts the transfer.
    std::shared_ptr<tf::HttpGet> request = tf::HttpGet::Send(url, options);
    co_await request;
    // An error page ({"message": "Not Found"}) would parse into a record of class defaults and
    // replace a good configuration: only a successful answer is applied and cached.
    if (request->Succeeded()) DeserializeServerData(request->Text());
    request.reset();
}

void FetchJsonData::LoadData() {
    const std::string cached = tf::Prefs::GetString(MonetizationConstants::URL_JSON_KEY, "");
    if (auto record = ServerData::FromJson(cached); record && m_ServerData) m_ServerData->Apply(*record);
}

void FetchJsonData::DeserializeServerData(const std::string& dataInJsonFormat) {
    auto record = ServerData::FromJson(dataInJsonFormat);
    if (!record || !m_ServerData) return;
    m_ServerData->Apply(*record);
    tf::Prefs::SetString(MonetizationConstants::URL_JSON_KEY, dataInJsonFormat);
    tf::Prefs::Save();
}
