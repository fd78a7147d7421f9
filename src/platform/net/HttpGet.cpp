/*
 * Carries out GET requests with libcurl's multi interface, on the thread that calls Poll. Start
 * configures an easy handle that points back at its request, Poll advances the transfers, and
 * FinishCompleted finds the request behind a finished handle and hands the outcome to Complete.
 * The handle keeps raw pointers to the request and its error buffer, so it has to be taken out of
 * the multi handle and cleaned up before either goes away; EndTransfer does this, and the
 * request's destructor reaches it through Remove.
 */
#include "platform/net/HttpGet.h"
#include "platform/net/HttpRules.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tf {

// libcurl writes into errorText by address, so this object must stay put and outlive the easy
// handle. tooLarge tells a body cut off by WriteBody from other write failures.
struct HttpGet::Transfer {
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

// Requests ------------------------------------------------------------------------------------

HttpGet::HttpGet(std::string url, const HttpOptions& options) : m_Url(std::move(url)), m_Options(options) {}

HttpGet::~HttpGet() {
    // m_System is set only while in flight, so a finished or refused request has nothing to
    // detach.
    if (m_System) m_System->Remove(*this);
}

// The system ----------------------------------------------------------------------------------

HttpSystem::HttpSystem(bool waitForCompletion) : m_WaitForCompletion(waitForCompletion) {
    // libcurl's global setup is done once per process and before the first handle, however many
    // systems are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_Multi = curl_multi_init();
}

HttpSystem::~HttpSystem() {
    // Requests in flight must leave first: their easy handles have to be removed before the multi
    // handle is cleaned up.
    OnShutdown();
    curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

size_t HttpSystem::WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& request = *static_cast<HttpGet*>(user);
    const size_t bytes = size * count;
    // Counts the running total, so a body without a declared length is capped too. With a cap of
    // 65536, 60000 bytes held and 16384 arriving make 76384 and end the transfer; exactly 65536 is
    // accepted.
    if (request.m_Body.size() + bytes > request.m_Options.maxBodyBytes) {
        request.m_Transfer->tooLarge = true;  // returning short makes the library end the transfer
        return 0;
    }
    request.m_Body.append(data, bytes);
    return bytes;
}

void HttpSystem::Start(HttpGet& request) {
    auto transfer = std::make_unique<HttpGet::Transfer>();
    CURL* easy = curl_easy_init();
    if (!easy) {
        request.Finish(0, "the HTTP library could not make a transfer");
        return;
    }
    transfer->easy = easy;
    const HttpOptions& o = request.m_Options;
    curl_easy_setopt(easy, CURLOPT_URL, request.m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The address check in Send sees only the first address; this holds redirects to the same two
    // schemes.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    // Ends a transfer early when the server declares too large a size; WriteBody catches the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals in a threaded process
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "tidefang/0.1");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpSystem::WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    if (curl_multi_add_handle(static_cast<CURLM*>(m_Multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request.Finish(0, "the HTTP library refused the transfer");
        return;
    }
    // Moving the unique_ptr leaves the Transfer at the same address, so the error buffer given to
    // libcurl stays valid. The request is tracked only once it owns its transfer.
    request.m_Transfer = std::move(transfer);
    Track(request);
}

void HttpSystem::EndTransfer(HttpGet& request) {
    // Order matters: out of the multi handle, then cleaned up, and only then is the error buffer
    // freed.
    curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), request.m_Transfer->easy);
    curl_easy_cleanup(request.m_Transfer->easy);
    request.m_Transfer.reset();
}

void HttpSystem::Poll() {
    auto* multi = static_cast<CURLM*>(m_Multi);
    while (!m_Active.empty()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        FinishCompleted();
        // In deterministic runs the loop goes on, sleeping up to 100 ms or until there is network
        // activity instead of spinning.
        if (!m_WaitForCompletion || m_Active.empty()) return;
        // Every transfer has a timeout, so this ends; no hook runs meanwhile, so none is added.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
}

void HttpSystem::FinishCompleted() {
    auto* multi = static_cast<CURLM*>(m_Multi);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpGet* request = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        if (!request) continue;
        // Copied out now because the message is no longer valid once Complete has removed the
        // handle.
        const CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        // Tested first, since a cut-off by WriteBody otherwise shows up as a plain write error.
        if (request->m_Transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            error = BodyTooLarge(request->m_Options.maxBodyBytes);
        } else if (result != CURLE_OK) {
            error = request->m_Transfer->errorText[0] ? request->m_Transfer->errorText : curl_easy_strerror(result);
        }
        Complete(*request, status, error);
    }
}

}  // namespace tf
