/*
 * Logs calls as text before acting on them, so a call that then fails by script or by validation
 * still appears in the log. Notifications that pass are kept with increasing ids until an
 * Initialize that cancels them.
 */
#include "platform/notify/NotificationRecorder.h"

#include <nlohmann/json.hpp>

namespace tf {

namespace {

// JSON quoting keeps a record on one line: a newline in the text becomes \n, and invalid UTF-8 is
// replaced instead of throwing.
std::string Quoted(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

std::string NotificationRecorder::DescribeDelay(std::chrono::seconds delay) {
    long long s = delay.count();
    const char* sign = s < 0 ? "-" : "";
    // The sign is taken off first so that it appears once: -90 gives "-0d 0h 1m 30s".
    if (s < 0) s = -s;
    return sign + std::to_string(s / 86400) + "d " + std::to_string(s % 86400 / 3600) + "h " + std::to_string(s % 3600 / 60) +
           "m " + std::to_string(s % 60) + "s";
}

void NotificationRecorder::Initialize(bool cancelPending) {
    m_Calls.push_back(std::string("Initialize(cancelPending: ") + (cancelPending ? "true" : "false") + ")");
    if (m_FailInitialize) throw NotificationError("notify: scripted failure");
    if (cancelPending) m_Pending.clear();
}

int NotificationRecorder::Send(const LocalNotification& n) {
    m_Calls.push_back("Send(" + Quoted(n.title) + ", " + Quoted(n.text) + ", " + DescribeDelay(n.delay) + ", " + n.smallIcon +
                      ", " + n.largeIcon + ", " + Quoted(n.customData) + ")");
    // With a count of 3 the sends see 3, 2 and 1; the third reaches 0 and throws.
    if (m_FailCountdown > 0 && --m_FailCountdown == 0) {
        m_FailCountdown = 1;  // and every later one
        throw NotificationError("notify: scripted failure");
    }
    CheckNotification(n);
    m_Pending.push_back({m_NextId, n});
    return m_NextId++;
}

void NotificationRecorder::FailSendsFrom(int count) { m_FailCountdown = count > 0 ? count : 0; }

}  // namespace tf
