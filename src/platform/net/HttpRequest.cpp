// The part of a request that is the same on every backend: the address rule, sending, keeping
// track of the requests in flight, aborting, completing and the shutdown. The transfer itself is the backend's (HttpGet.cpp, web/HttpGetFetch.cpp).
#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/HttpGet.h"
#include "platform/net/HttpRules.h"

namespace tf {

bool HasWebScheme(std::string_view url) {
    auto startsWith = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Cuts the address at its query or fragment, so "/a?k=1" is logged as "/a". With neither present,
// find gives npos and the whole text is kept.
std::string Printable(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::string BodyTooLarge(std::size_t maxBytes) { return "the body is larger than " + std::to_string(maxBytes) + " bytes"; }

std::shared_ptr<HttpGet> HttpGet::Send(std::string url, const HttpOptions& options) {
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<HttpGet> request(new HttpGet(std::move(url), options));
    if (!HasWebScheme(request->m_Url)) {
        request->Finish(0, "refused: only http and https addresses are fetched");
        Log::Warning("net: refused \"" + Printable(request->m_Url) + "\": not an http or https address");
        return request;
    }
    // The system keeps only a raw pointer; the returned shared_ptr is what keeps the request
    // alive.
    HttpSystem::Of(Runtime::Current()).Start(*request);
    return request;
}

void HttpGet::Abort() {
    if (m_Done) return;
    // Detach before finishing, so no later poll can complete the request a second time.
    if (m_System) m_System->Remove(*this);
    Finish(m_Status, "aborted");
}

void HttpGet::Finish(long status, std::string error) {
    m_Status = status;
    m_Error = std::move(error);
    m_Done = true;
}

HttpSystem& HttpSystem::Of(Runtime& runtime) {
    if (HttpSystem* system = runtime.GetSubsystem<HttpSystem>()) return *system;
    // The runtime's deterministic flag is read only here, when the system is first made.
    return runtime.AddSubsystem(std::make_unique<HttpSystem>(runtime.Deterministic()));
}

void HttpSystem::Track(HttpGet& request) {
    request.m_System = this;
    m_Active.push_back(&request);
}

void HttpSystem::Remove(HttpGet& request) {
    // Runs while m_Transfer still holds the handle; a request without one is just taken off the
    // list.
    if (request.m_Transfer) EndTransfer(request);
    request.m_System = nullptr;
    std::erase(m_Active, &request);
}

void HttpSystem::Complete(HttpGet& request, long status, const std::string& error) {
    Remove(request);
    // Only transport errors drop the body. A 404 received in full has an empty error, so its text
    // stays readable, though Succeeded is false.
    if (!error.empty()) request.m_Body.clear();  // a cut-off body is no response
    request.Finish(status, error);
    if (!error.empty())
        Log::Info("net: GET " + Printable(request.m_Url) + " failed: " + error);
    else if (status < 200 || status >= 300)
        Log::Info("net: GET " + Printable(request.m_Url) + " answered " + std::to_string(status));
}

void HttpSystem::OnShutdown() {
    // Takes the last entry each time because Remove shrinks the list, which would upset an
    // iterator. A second call, from the destructor, finds it empty.
    while (!m_Active.empty()) {
        HttpGet& request = *m_Active.back();
        Remove(request);
        request.Finish(request.m_Status, "aborted: the application quit");
    }
}

}  // namespace tf
