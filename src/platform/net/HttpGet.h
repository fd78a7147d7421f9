#pragma once
// HTTP GET, polled from the frame loop: a request proceeds in the background-operations phase of
// each frame and is an AsyncOperation that a routine can wait for. In real-time runs the phase
// never blocks; in deterministic runs (fixed frame duration) it waits until every request in
// flight has finished or timed out, so a request completes in the background phase of the frame
// it was sent in (of the next one, when sent after that phase), whatever the network's speed.
//
//   auto request = tf::HttpGet::Send(url);
//   co_await request;
//   if (request->Succeeded()) Use(request->Text());
//
// Only http and https addresses are fetched; anything else fails before any connection is made.
// A body larger than the cap fails the request (configuration documents are small). Dropping the
// last reference to a request in flight aborts it. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Subsystem.h"

namespace tf {

class Runtime;
class HttpSystem;

struct HttpOptions {
    /// Milliseconds to establish the connection (name lookup included).
    long connectTimeoutMs = 5000;
    /// Milliseconds for the whole transfer, connection included.
    long timeoutMs = 10000;
    /// Redirects followed before the request fails.
    long maxRedirects = 3;
    /// Largest body accepted, in bytes.
    std::size_t maxBodyBytes = 64 * 1024;
};

class HttpGet final : public AsyncOperation {
public:
    /// Starts a GET on the current runtime's HTTP system (added on first use). Never null; a
    /// refused address gives a request that is already done with an error.
    static std::shared_ptr<HttpGet> Send(std::string url, const HttpOptions& options = {});

    ~HttpGet() override;
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    bool IsDone() const override { return m_Done; }
    /// Done with a response whose status is 2xx and no transport error.
    bool Succeeded() const { return m_Done && m_Error.empty() && m_Status >= 200 && m_Status < 300; }
    /// The HTTP status of the last response; 0 when none arrived.
    long StatusCode() const { return m_Status; }
    /// The response body as received (also for error statuses); empty while in flight.
    const std::string& Text() const { return m_Body; }
    /// What went wrong in the transfer ("" when a response arrived in full, whatever its status).
    const std::string& Error() const { return m_Error; }
    const std::string& Url() const { return m_Url; }
    /// Stops the transfer; the request is then done with the error "aborted".
    void Abort();

    struct Transfer;  // the library's handle and buffers, in HttpGet.cpp

private:
    friend class HttpSystem;
    HttpGet(std::string url, const HttpOptions& options);
    void Finish(long status, std::string error);

    std::string m_Url;
    HttpOptions m_Options;
    std::string m_Body;
    std::string m_Error;
    long m_Status = 0;
    bool m_Done = false;
    HttpSystem* m_System = nullptr;  // set while in flight
    std::unique_ptr<Transfer> m_Transfer;
};

/// The runtime subsystem that drives every request in flight.
class HttpSystem final : public Subsystem {
public:
    /// `waitForCompletion`: each poll waits for the requests in flight (deterministic runs).
    explicit HttpSystem(bool waitForCompletion = false);
    ~HttpSystem() override;

    std::string_view Name() const override { return "net"; }
    void OnBackground() override { Poll(); }
    /// Requests still in flight fail with "aborted: the application quit".
    void OnShutdown() override;

    /// Advances every transfer and finishes those that completed; without blocking, unless made
    /// to wait for completion.
    void Poll();
    std::size_t InFlight() const { return m_Active.size(); }

    /// The runtime's HTTP system, added on first use.
    static HttpSystem& Of(Runtime& runtime);

private:
    friend class HttpGet;
    void Start(HttpGet& request);
    /// In flight: the backend's Start gave the request its transfer.
    void Track(HttpGet& request);
    /// Out of flight, its transfer (if any) ended by the backend's EndTransfer.
    void Remove(HttpGet& request);
    void EndTransfer(HttpGet& request);
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user);
    void FinishCompleted();
    /// Ends a transfer the backend saw complete: out of flight, a cut-off body dropped, finished,
    /// and a failure or a non-2xx answer logged.
    void Complete(HttpGet& request, long status, const std::string& error);

    void* m_Multi = nullptr;  // the library's multi handle
    bool m_WaitForCompletion = false;
    std::vector<HttpGet*> m_Active;
};

}  // namespace tf
