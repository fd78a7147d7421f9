#pragma once
// A scheduler for tests: records every call as one line of text and keeps what is pending.
//
//   Initialize(cancelPending: true)
//   Send("Come back", "The reef misses you", 1d 0h 30m 0s, icon_0, icon_1, "")

#include <string>
#include <vector>

#include "platform/notify/Notifications.h"

namespace tf {

class NotificationRecorder final : public NotificationScheduler {
public:
    struct Pending {
        int id;
        LocalNotification notification;
    };

    std::string_view Name() const override { return "recorder"; }
    void Initialize(bool cancelPending) override;
    int Send(const LocalNotification& notification) override;

    /// The `count`-th Send from now on (1 = the next) and every later one throw NotificationError
    /// after being recorded; 0 ends the failures.
    void FailSendsFrom(int count);
    void FailInitialize(bool fail) { m_FailInitialize = fail; }

    const std::vector<std::string>& Calls() const { return m_Calls; }
    const std::vector<Pending>& PendingNotifications() const { return m_Pending; }

    /// "1d 0h 30m 0s".
    static std::string DescribeDelay(std::chrono::seconds delay);

private:
    std::vector<std::string> m_Calls;
    std::vector<Pending> m_Pending;
    int m_NextId = 1;
    int m_FailCountdown = 0;
    bool m_FailInitialize = false;
};

}  // namespace tf
