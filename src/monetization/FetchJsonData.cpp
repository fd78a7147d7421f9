#include "monetization/FetchJsonData.h"

#include "monetization/MonetizationConstants.h"
#include "platform/core/Application.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpGet.h"
#include "platform/prefs/Prefs.h"

void FetchJsonData::Reflect(tf::TypeBuilder<FetchJsonData>& t) {
    t.Field("jsonURL", &FetchJsonData::jsonURL);
    t.Field("m_ServerData", &FetchJsonData::m_ServerData);
    t.Method("LoadData", &FetchJsonData::LoadData);
}

void FetchJsonData::OnStart() { StartRoutine(FetchSequence()); }

tf::Routine FetchJsonData::FetchSequence() {
    co_await tf::WaitSeconds{1.0f};
    LoadData();
    const std::string url = jsonURL.empty() ? tf::Settings::GetString("ads", "configUrl", "") : jsonURL;
    if (tf::Application::InternetReachability() == tf::NetworkReachability::NotReachable || url.empty()) co_return;
    co_await tf::EndOfFrame{};

    tf::HttpOptions options;
    options.connectTimeoutMs = static_cast<long>(tf::Settings::GetFloat("ads", "connectTimeoutSeconds", 5) * 1000);
    options.timeoutMs = static_cast<long>(tf::Settings::GetFloat("ads", "timeoutSeconds", 10) * 1000);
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
