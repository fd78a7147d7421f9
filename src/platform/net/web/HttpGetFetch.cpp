// HttpGet's web form: the browser's fetch (emscripten's Fetch API, an XMLHttpRequest underneath),
// with the desktop's rules: http and https only, the body cap, the timeout, a cut-off body is no
// response. A browser cannot block its main thread on the network, so a request finishes in the
// background phase of the first frame after the response arrived; the page holds fixed-step runs
// back while a request is in flight (docs/web.md), so those runs still repeat exactly.
#include "platform/net/HttpGet.h"
#include "platform/net/HttpRules.h"
#include "platform/net/web/HttpWeb.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tf {

namespace {
std::size_t g_Awaiting = 0;  // transfers sent, neither answered nor aborted

// Aborting the request fires no error or load event, only its state change (done).
EM_JS(void, tf_web_abort_fetch, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});
}  // namespace

std::size_t HttpRequestsAwaitingResponse() { return g_Awaiting; }

struct HttpGet::Transfer {
    emscripten_fetch_t* fetch = nullptr;  // null once closed
    std::size_t cap = 0;
    double sentAt = 0;  // emscripten_get_now(), milliseconds
    unsigned long timeoutMs = 0;
    bool finished = false;
    bool tooLarge = false;
    long status = 0;
    std::string body, error;

    // The response (or the failure) is in; the request finishes in the next background phase.
    void Answered() {
        if (!finished) --g_Awaiting;
        finished = true;
        Close();
    }
    // The fetch no longer reaches this transfer, and its memory is freed. One in flight is
    // aborted first: emscripten's close frees the record but leaves the request running, and its
    // late answer would be written into freed memory.
    void Close() {
        if (!finished) --g_Awaiting;  // aborted
        finished = true;
        if (!fetch) return;
        emscripten_fetch_t* f = fetch;
        fetch = nullptr;
        f->userData = nullptr;
        if (f->readyState != 4) tf_web_abort_fetch(f->id);
        emscripten_fetch_close(f);
    }
};

namespace {

HttpGet::Transfer* Of(emscripten_fetch_t* fetch) { return static_cast<HttpGet::Transfer*>(fetch->userData); }

void OnSuccess(emscripten_fetch_t* fetch) {
    HttpGet::Transfer* t = Of(fetch);
    if (!t) return;
    t->status = fetch->status;
    if (fetch->numBytes > t->cap) {
        t->tooLarge = true;
    } else {
        t->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    t->Answered();
}

void OnError(emscripten_fetch_t* fetch) {
    HttpGet::Transfer* t = Of(fetch);
    if (!t) return;
    t->status = fetch->status;
    if (fetch->status == 0) {
        // No response. The browser does not say why (its status text is not set then), so the
        // timeout is told by the clock.
        const double elapsed = emscripten_get_now() - t->sentAt;
        t->error = elapsed + 50 >= static_cast<double>(t->timeoutMs)
                       ? "timed out after " + std::to_string(t->timeoutMs) + " ms"
                       : "no response (the address is unreachable, or the browser's cross-origin rules refused it)";
    } else if (fetch->numBytes > t->cap) {
        t->tooLarge = true;
    } else {
        // An error status is still a response, with its body, as on the desktop.
        t->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    t->Answered();
}

void OnProgress(emscripten_fetch_t* fetch) {
    HttpGet::Transfer* t = Of(fetch);
    if (!t) return;
    // The announced or the received size over the cap ends the transfer at once.
    if (fetch->totalBytes > t->cap || fetch->dataOffset + fetch->numBytes > t->cap) {
        t->tooLarge = true;
        t->Answered();
    }
}

}  // namespace

HttpGet::HttpGet(std::string url, const HttpOptions& options) : m_Url(std::move(url)), m_Options(options) {}

HttpGet::~HttpGet() {
    if (m_System) m_System->Remove(*this);
}

HttpSystem::HttpSystem(bool waitForCompletion) : m_WaitForCompletion(waitForCompletion) {}

HttpSystem::~HttpSystem() { OnShutdown(); }

void HttpSystem::Start(HttpGet& request) {
    auto transfer = std::make_unique<HttpGet::Transfer>();
    transfer->cap = request.m_Options.maxBodyBytes;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // One bound for the whole transfer: a browser has no separate connect timeout.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(request.m_Options.timeoutMs, 1L));
    transfer->timeoutMs = attr.timeoutMSecs;
    transfer->sentAt = emscripten_get_now();
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.onprogress = OnProgress;
    attr.userData = transfer.get();
    ++g_Awaiting;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.m_Url.c_str());
    if (transfer->finished && fetch) {
        // Answered at once (a refused address): nothing stays open.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
    } else {
        transfer->fetch = fetch;
    }
    if (!fetch && !transfer->finished) {
        transfer->Close();
        request.Finish(0, "the browser refused the transfer");
        return;
    }
    request.m_Transfer = std::move(transfer);
    Track(request);
}

void HttpSystem::EndTransfer(HttpGet& request) {
    request.m_Transfer->Close();
    request.m_Transfer.reset();
}

void HttpSystem::Poll() { FinishCompleted(); }

void HttpSystem::FinishCompleted() {
    // A copy: finishing removes from the list.
    const std::vector<HttpGet*> active = m_Active;
    for (HttpGet* request : active) {
        HttpGet::Transfer& t = *request->m_Transfer;
        if (!t.finished) continue;
        std::string error = t.error;
        if (t.tooLarge) error = BodyTooLarge(request->m_Options.maxBodyBytes);
        request->m_Body = std::move(t.body);
        Complete(*request, t.status, error);
    }
}

}  // namespace tf
