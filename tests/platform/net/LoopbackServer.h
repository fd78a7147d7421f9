#pragma once
// A loopback HTTP server for tests: bound to 127.0.0.1 on a free port, served on its own thread.

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace tftest {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& Routes() { return m_Server; }

    /// Binds and starts serving; returns once the server accepts connections.
    void Start() {
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        if (m_Port <= 0) throw std::runtime_error("cannot bind a loopback port");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_Server.is_running()) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("loopback server did not start");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void Stop() {
        if (!m_Thread.joinable()) return;
        m_Server.stop();
        m_Thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }

private:
    httplib::Server m_Server;
    std::thread m_Thread;
    int m_Port = 0;
};

}  // namespace tftest
