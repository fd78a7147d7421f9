#pragma once
// Fills the shared ad configuration: one second after it starts, from the document cached by an
// earlier run; then, when the internet is reachable, from a fresh download, which becomes the
// new cache. A download counts only when the server answered with a 2xx status.

#include <memory>
#include <string>

#include "monetization/ServerData.h"
#include "platform/core/Component.h"

class FetchJsonData : public tf::Component {
    TF_COMPONENT(FetchJsonData)
public:
    /// Address of the configuration document; when unset, only the cached document is applied.
    std::string jsonURL;
    /// The shared record to fill (required).
    std::shared_ptr<ServerData> m_ServerData;

    /// Applies the document cached under URL_JSON_KEY, if it parses; writes nothing.
    void LoadData();
    /// Applies a downloaded document and caches it, if it parses; otherwise changes nothing.
    void DeserializeServerData(const std::string& dataInJsonFormat);

    static void Reflect(tf::TypeBuilder<FetchJsonData>& t);

protected:
    void OnStart() override;

private:
    tf::Routine FetchSequence();
};
